#!/usr/bin/env bash
# Measures zorblast-server under wrk at 32 connections (run through `./zorblast bench server`):
#   /config       against nginx serving the same bytes as a static file, in the same run: the ratio
#                 of requests per second and the p99 latency of each
#   /verifyCoupon redemptions per second on SQLite over single-use coupons, each request a different
#                 code, enough of them for the whole window (60,000 a second of it), and the p99
#   /health       latency (p99) of fresh connections while 10,000 idle connections and 100 half-open
#                 requests a second are held open (bench/hold_connections.py)
# The targets are the server: lines of bench/targets.tsv. Both servers write an access log, as they
# would in service.
# Usage: bench/server_bench.sh SERVER_BIN [--duration SECONDS] [--coupons N]
set -euo pipefail

SERVER_BIN="${1:?usage: server_bench.sh SERVER_BIN [--duration SECONDS] [--coupons N]}"
shift
DURATION=10
COUPONS=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --duration) DURATION="$2"; shift 2 ;;
    --coupons) COUPONS="$2"; shift 2 ;;
    *) echo "server_bench: unknown option $1" >&2; exit 2 ;;
  esac
done
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
COUPONS="${COUPONS:-$(( DURATION * 60000 > 100000 ? DURATION * 60000 : 100000 ))}"
CONNECTIONS=32
THREADS=4
for tool in wrk nginx curl python3; do
  command -v "$tool" >/dev/null || { echo "server_bench: $tool is missing" >&2; exit 1; }
done

# The held connections need a descriptor each, in the holder and in the server.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
WORK="$(mktemp -d)"
chmod 755 "$WORK"  # nginx workers may run as another user
SERVER_PID=""
NGINX_PID=""
cleanup() {
  [[ -n "$SERVER_PID" ]] && kill -TERM "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
  [[ -n "$NGINX_PID" ]] && kill -QUIT "$NGINX_PID" 2>/dev/null && wait "$NGINX_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# shellcheck source=bench/static_config.sh
source "$HERE/static_config.sh"
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# Starts the server with database $1 and sets PORT. Not run in a subshell, so that SERVER_PID reaches
# the clean-up.
start_server() {
  "$SERVER_BIN" serve --port 0 --db "$1" --access-log "$WORK/server-access.log" >"$WORK/server.out" 2>"$WORK/server.err" &
  SERVER_PID=$!
  PORT=""
  for _ in $(seq 200); do
    PORT="$(sed -n 's|^listening on http://127\.0\.0\.1:\([0-9]*\)$|\1|p' "$WORK/server.out")"
    [[ -n "$PORT" ]] && return 0
    sleep 0.05
  done
  cat "$WORK/server.err" >&2
  return 1
}

# wrk output -> "requests_per_second p99_ms seconds"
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

echo "server_bench: making $COUPONS coupons"
"$SERVER_BIN" coupon create --rubi 1 --count "$COUPONS" --db "$WORK/coupons.db" --create-db >"$WORK/codes.txt"
start_server "$WORK/coupons.db"

# nginx with one worker per core, serving the body the server gives right now.
serve_config_statically "http://127.0.0.1:$PORT"
cmp -s <(curl -sf "http://127.0.0.1:$NGINX_PORT/config?wave_ver=0") "$WORK/www/config" \
  || { echo "server_bench: nginx does not serve the body" >&2; exit 1; }

CONFIG_BYTES=$(wc -c <"$WORK/www/config")
echo "server_bench: /config ($CONFIG_BYTES bytes) for ${DURATION}s at $CONNECTIONS connections, zorblast-server then nginx"
wrk -t"$THREADS" -c"$CONNECTIONS" -d"${DURATION}s" --latency -H "User-Agent: gxjnxnp_7" \
  "http://127.0.0.1:$PORT/config?wave_ver=0" >"$WORK/wrk-config-server.txt"
wrk -t"$THREADS" -c"$CONNECTIONS" -d"${DURATION}s" --latency -H "User-Agent: gxjnxnp_7" \
  "http://127.0.0.1:$NGINX_PORT/config?wave_ver=0" >"$WORK/wrk-config-nginx.txt"
read -r S_RPS S_P99 _ S_ERR S_SOCK < <(summarise "$WORK/wrk-config-server.txt")
read -r N_RPS N_P99 _ N_ERR N_SOCK < <(summarise "$WORK/wrk-config-nginx.txt")

echo "server_bench: /verifyCoupon for ${DURATION}s at $CONNECTIONS connections, a different code per request"
CODES_FILE="$WORK/codes.txt" WRK_THREADS="$THREADS" wrk -t"$THREADS" -c"$CONNECTIONS" -d"${DURATION}s" \
  --latency -s "$HERE/server_redeem.lua" "http://127.0.0.1:$PORT/" >"$WORK/wrk-redeem.txt"
read -r R_RPS R_P99 _ R_ERR R_SOCK < <(summarise "$WORK/wrk-redeem.txt")
sleep 0.2  # the last log lines follow their answers
read -r SUCCESSES R_SECS REDEEMED_PER_S < <("$HERE/redeem_rate.py" "$WORK/server-access.log")
WAL_BYTES=$(stat -c %s "$WORK/coupons.db-wal" 2>/dev/null || echo 0)
RATIO=$(python3 -c "print(f'{$S_RPS / $N_RPS:.2f}')")

echo "server_bench: /health while 10,000 idle connections and 100 half-open requests a second are held, ${DURATION}s"
"$HERE/hold_connections.py" --port "$PORT" --seconds "$DURATION" --idle 10000 --half-open-per-s 100 \
  >"$WORK/hold.txt"
read -r H_P50 H_P99 H_MAX H_PROBES H_FAILED H_IDLE H_HALF < "$WORK/hold.txt"

# target NAME: the target of a server: figure in bench/targets.tsv, and its direction
target() { awk -F'\t' -v n="server:$1" '$1 == n { print $2, $4 }' "$HERE/targets.tsv"; }
verdict() {
  local value="$1" goal direction
  read -r goal direction < <(target "$2")
  python3 -c "print('target $goal: ' + ('meets' if ($value >= $goal if '$direction' == 'min' else $value <= $goal) else 'MISSED'))"
}
cat <<REPORT

                          requests/s     p99 (ms)   non-2xx  socket errors
/config  zorblast-server  $(printf '%10s %12s %9s %14s' "$S_RPS" "$S_P99" "$S_ERR" "$S_SOCK")
/config  nginx (static)   $(printf '%10s %12s %9s %14s' "$N_RPS" "$N_P99" "$N_ERR" "$N_SOCK")
/verifyCoupon             $(printf '%10s %12s %9s %14s' "$R_RPS" "$R_P99" "$R_ERR" "$R_SOCK")

/config ratio to nginx: $RATIO ($(verdict "$RATIO" config_ratio_to_nginx))
write-ahead log after the redemptions: $(( WAL_BYTES / 1024 )) KiB
redemptions: $SUCCESSES successes in ${R_SECS}s from the first to the last = $REDEEMED_PER_S/s over $COUPONS coupons ($(verdict "$REDEEMED_PER_S" redeemed_per_s_sqlite))
/health under held connections: p50 ${H_P50} ms, p99 ${H_P99} ms, max ${H_MAX} ms over $H_PROBES probes, $H_FAILED unanswered within 2 s ($(verdict "$H_P99" health_p99_ms_held)); idle connections open at the end $H_IDLE, half-open $H_HALF
$(uptime); $(nproc) cores
REPORT
if (( SUCCESSES >= COUPONS )); then
  echo "every coupon was redeemed before ${DURATION}s: the rate is over the time they lasted (${R_SECS}s)"
fi
