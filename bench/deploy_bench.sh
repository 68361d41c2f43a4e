#!/usr/bin/env bash
# The deployment under load (run through `./zorblast bench server --deploy`), in one run, with wrk at
# 64 connections:
#   /verifyCoupon through haproxy with 1, 2 and 4 zorblast-server instances on PostgreSQL
#                 (deploy/run-local: synchronous commit on, fsync on), a different single-use code
#                 per request: redemptions per second (from the first to the last success in the
#                 instances' access logs, beside the uses the database counted) and p99; the
#                 balancer's coupon limit is off, since every request comes from one address
#   the same on one instance on SQLite, without a balancer
#   /config       through haproxy (4 instances) against nginx serving the same bytes
# Usage: bench/deploy_bench.sh SERVER_BIN [--duration SECONDS] [--coupons N]
set -euo pipefail

SERVER_BIN="${1:?usage: deploy_bench.sh SERVER_BIN [--duration SECONDS] [--coupons N]}"
shift
DURATION=5
COUPONS=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --duration) DURATION="$2"; shift 2 ;;
    --coupons) COUPONS="$2"; shift 2 ;;
    *) echo "deploy_bench: unknown option $1" >&2; exit 2 ;;
  esac
done
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# Enough codes for the whole window at 60,000 redemptions a second.
COUPONS="${COUPONS:-$(( DURATION * 60000 > 200000 ? DURATION * 60000 : 200000 ))}"
ROOT="$(cd "$HERE/.." && pwd)"
CONNECTIONS=64
THREADS=4
PSQL="$(ls /usr/lib/postgresql/*/bin/psql 2>/dev/null | sort | tail -1)"
for tool in wrk nginx curl python3 haproxy "$PSQL"; do
  command -v "$tool" >/dev/null || { echo "deploy_bench: $tool is missing" >&2; exit 1; }
done

WORK="$(mktemp -d)"
chmod 755 "$WORK"
# shellcheck source=bench/static_config.sh
source "$HERE/static_config.sh"
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
# Four ports in a row for haproxy's instances, and one each for the rest.
FRONT="$(python3 - <<'PY'
import random, socket
for _ in range(200):
    base = random.randint(20000, 50000)
    try:
        socks = []
        for p in range(base, base + 7):
            s = socket.socket(); s.bind(("127.0.0.1", p)); socks.append(s)
        print(base); break
    except OSError:
        pass
PY
)"
export ZORBLAST_DEPLOY_DIR="$WORK/deploy" ZORBLAST_SERVER_BIN="$SERVER_BIN" ZORBLAST_PORT="$FRONT" ZORBLAST_COUPON_LIMIT=0 \
  ZORBLAST_STATS_PORT="$((FRONT + 5))" ZORBLAST_PG_PORT="$((FRONT + 6))"
DB="postgresql://zorblast@127.0.0.1:$ZORBLAST_PG_PORT/zorblast"
SQLITE_PID=""
NGINX_PID=""
cleanup() {
  [[ -d "$ZORBLAST_DEPLOY_DIR" ]] && "$ROOT/deploy/run-local" stop >/dev/null 2>&1
  [[ -n "$SQLITE_PID" ]] && kill -TERM "$SQLITE_PID" 2>/dev/null && wait "$SQLITE_PID" 2>/dev/null
  [[ -n "$NGINX_PID" ]] && kill -QUIT "$NGINX_PID" 2>/dev/null && wait "$NGINX_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# wrk output -> "requests_per_second p99_ms seconds non2xx socket_errors"
summarise() {
  python3 - "$1" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
rps = float(re.search(r"Requests/sec:\s+([\d.]+)", text).group(1))
def ms(v, unit):
    return float(v) * {"us": 0.001, "ms": 1.0, "s": 1000.0}[unit]
p99 = re.search(r"99%\s+([\d.]+)(us|ms|s)\b", text)
secs = float(re.search(r"requests in ([\d.]+)(ms|s|m)", text).group(1))
errors = re.search(r"Non-2xx or 3xx responses: (\d+)", text)
sock = re.search(r"Socket errors: (.*)", text)
print(f"{rps:.0f} {ms(*p99.groups()):.2f} {secs} {errors.group(1) if errors else 0} {'yes' if sock else 'no'}")
PY
}

ROWS=()
# redeem LABEL URL CODES USES_COMMAND LOG...: wrk on URL over CODES, then the rate of successes in
# the access logs and the uses the store counted.
redeem() {
  local label="$1" url="$2" codes="$3" count_uses="$4"
  shift 4
  CODES_FILE="$codes" WRK_THREADS="$THREADS" wrk -t"$THREADS" -c"$CONNECTIONS" -d"${DURATION}s" --latency \
    -s "$HERE/server_redeem.lua" "$url" >"$WORK/wrk-redeem.txt"
  local rps p99 err sock uses successes secs per_s
  read -r rps p99 _ err sock < <(summarise "$WORK/wrk-redeem.txt")
  sleep 0.3  # the last log lines follow their answers
  read -r successes secs per_s < <("$HERE/redeem_rate.py" "$@")
  uses="$(eval "$count_uses")"
  ROWS+=("$(printf '%-34s %10s %10s %10s %10s %8s %6s' "$label" "$per_s" "$uses" "$rps" "$p99" "$err" "$sock")")
  grep -h "Socket errors" "$WORK/wrk-redeem.txt" >&2 || true
  (( uses < $(wc -l <"$codes") )) || ROWS+=("  (every coupon was used within ${secs}s: the rate is over that time)")
}

for n in 1 2 4; do
  echo "deploy_bench: PostgreSQL, $n instance(s) behind haproxy: starting, making $COUPONS coupons" >&2
  "$ROOT/deploy/run-local" start "$n" >/dev/null 2>"$WORK/start-$n.log" || { cat "$WORK/start-$n.log" >&2; exit 1; }
  "$SERVER_BIN" coupon create --rubi 1 --count "$COUPONS" --db "$DB" >"$WORK/codes-$n.txt"
  redeem "/verifyCoupon pg x$n via haproxy" "http://127.0.0.1:$FRONT/" "$WORK/codes-$n.txt" \
    "'$PSQL' -At '$DB' -c 'SELECT sum(uses) FROM coupons'" "$ZORBLAST_DEPLOY_DIR"/access-*.log
  if [[ "$n" -eq 4 ]]; then
    echo "deploy_bench: /config through haproxy, then nginx with the same bytes" >&2
    serve_config_statically "http://127.0.0.1:$FRONT"
    CONFIG_BYTES=$(wc -c <"$WORK/www/config")
    for target in "haproxy x4:$FRONT" "nginx (static):$NGINX_PORT"; do
      wrk -t"$THREADS" -c"$CONNECTIONS" -d"${DURATION}s" --latency -H "User-Agent: gxjnxnp_7" \
        "http://127.0.0.1:${target##*:}/config?wave_ver=0" >"$WORK/wrk-config.txt"
      read -r rps p99 _ err sock < <(summarise "$WORK/wrk-config.txt")
      ROWS+=("$(printf '%-34s %10s %10s %10s %10s %8s %6s' "/config ${target%:*}" "-" "-" "$rps" "$p99" "$err" "$sock")")
    done
  fi
  "$ROOT/deploy/run-local" stop >/dev/null 2>&1
done

echo "deploy_bench: SQLite, one instance, no balancer: making $COUPONS coupons" >&2
"$SERVER_BIN" coupon create --rubi 1 --count "$COUPONS" --db "$WORK/coupons.db" --create-db >"$WORK/codes-sqlite.txt"
"$SERVER_BIN" serve --port 0 --db "$WORK/coupons.db" --access-log "$WORK/sqlite-access.log" >"$WORK/sqlite.out" 2>"$WORK/sqlite.err" &
SQLITE_PID=$!
PORT=""
for _ in $(seq 200); do
  PORT="$(sed -n 's|^listening on http://127\.0\.0\.1:\([0-9]*\)$|\1|p' "$WORK/sqlite.out")"
  [[ -n "$PORT" ]] && break
  sleep 0.05
done
redeem "/verifyCoupon sqlite x1 direct" "http://127.0.0.1:$PORT/" "$WORK/codes-sqlite.txt" \
  "grep -c ' success\$' '$WORK/sqlite-access.log'" "$WORK/sqlite-access.log"

echo
echo "wrk: $THREADS threads, $CONNECTIONS connections, ${DURATION}s per row; $(nproc) cores; /config body ${CONFIG_BYTES:-?} bytes"
echo "load:$(uptime)"
printf '%-34s %10s %10s %10s %10s %8s %6s\n' "" "redeemed/s" "uses in db" "requests/s" "p99 (ms)" "non-2xx" "sock"
printf '%s\n' "${ROWS[@]}"
