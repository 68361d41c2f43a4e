# Sourced by the server benchmarks: nginx serving, as a static file, the /config body a running server
# answers now, so both can be measured on the same bytes. Needs WORK and free_port from the caller;
# sets NGINX_PORT and NGINX_PID.

# serve_config_statically BASE_URL: fetches BASE_URL/config?wave_ver=0 and starts nginx on a free port.
serve_config_statically() {
  mkdir -p "$WORK/www" "$WORK/nginx"
  curl -sf -A gxjnxnp_7 "$1/config?wave_ver=0" >"$WORK/www/config"
  chmod 644 "$WORK/www/config"
  NGINX_PORT="$(free_port)"
  cat >"$WORK/nginx/nginx.conf" <<CONF
worker_processes auto;
daemon off;
pid $WORK/nginx/nginx.pid;
error_log $WORK/nginx/error.log;
events { worker_connections 1024; }
http {
  access_log $WORK/nginx/access.log;
  client_body_temp_path $WORK/nginx; proxy_temp_path $WORK/nginx; fastcgi_temp_path $WORK/nginx;
  uwsgi_temp_path $WORK/nginx; scgi_temp_path $WORK/nginx;
  server {
    listen 127.0.0.1:$NGINX_PORT;
    location = /config { root $WORK/www; default_type application/json; }
  }
}
CONF
  nginx -p "$WORK/nginx" -c "$WORK/nginx/nginx.conf" &
  NGINX_PID=$!
  for _ in $(seq 100); do curl -sf "http://127.0.0.1:$NGINX_PORT/config" -o /dev/null && break; sleep 0.05; done
}
