#!/usr/bin/env bash
# Measures POST /score under wrk: replays checked per second per core and the p99 latency, with the
# server and its worker processes pinned to CORES cores (taskset) and one worker per core.
#   REPLAYER defaults to the replayer double of tests/server (a shell script answering from the
#   body): the figure is then the server's own cost per check (fork, exec, pipes, limits, the store),
#   not the game's replay, and says so in the report. With the game's binary, give REPLAY_FILE too.
# The targets are the score: lines of bench/targets.tsv.
# Usage: bench/score_bench.sh SERVER_BIN [--replayer FILE] [--cores N] [--duration S] [--connections C]
set -euo pipefail

SERVER_BIN="${1:?usage: score_bench.sh SERVER_BIN [--replayer FILE] [--cores N] [--duration S] [--connections C]}"
shift
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
REPLAYER="$HERE/../tests/server/replayer_double.sh"
CORES=2
DURATION=10
CONNECTIONS=16
while [[ $# -gt 0 ]]; do
  case "$1" in
    --replayer) REPLAYER="$2"; shift 2 ;;
    --cores) CORES="$2"; shift 2 ;;
    --duration) DURATION="$2"; shift 2 ;;
    --connections) CONNECTIONS="$2"; shift 2 ;;
    *) echo "score_bench: unknown option $1" >&2; exit 2 ;;
  esac
done
for tool in wrk taskset python3; do
  command -v "$tool" >/dev/null || { echo "score_bench: $tool is missing" >&2; exit 1; }
done
DOUBLE=no
[[ "$(basename "$REPLAYER")" == replayer_double.sh ]] && DOUBLE=yes
CPUS="0-$(( CORES - 1 ))"

WORK="$(mktemp -d)"
SERVER_PID=""
cleanup() {
  [[ -n "$SERVER_PID" ]] && kill -TERM "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

taskset -c "$CPUS" "$SERVER_BIN" serve --port 0 --db "$WORK/scores.db" --create-db --replayer "$REPLAYER" \
  --data-version ab12 --replay-workers "$CORES" --replay-queue 256 --score-limit 0 --invalid-limit 0 \
  --access-log "$WORK/access.log" >"$WORK/server.out" 2>"$WORK/server.err" &
SERVER_PID=$!
PORT=""
for _ in $(seq 200); do
  PORT="$(sed -n 's|^listening on http://127\.0\.0\.1:\([0-9]*\)$|\1|p' "$WORK/server.out")"
  [[ -n "$PORT" ]] && break
  sleep 0.05
done
[[ -n "$PORT" ]] || { cat "$WORK/server.err" >&2; exit 1; }

echo "score_bench: POST /score for ${DURATION}s at $CONNECTIONS connections, server on cores $CPUS, $CORES workers"
# wrk runs on the other cores, so that it takes nothing from the server's.
taskset -c "$CORES-$(( $(nproc) - 1 ))" wrk -t2 -c"$CONNECTIONS" -d"${DURATION}s" --latency \
  -s "$HERE/server_score.lua" "http://127.0.0.1:$PORT/" >"$WORK/wrk.txt"
sleep 0.2  # the last log lines follow their answers
read -r RPS P99 < <(python3 - "$WORK/wrk.txt" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
rps = float(re.search(r"Requests/sec:\s+([\d.]+)", text).group(1))
v, unit = re.search(r"99%\s+([\d.]+)(us|ms|s)\b", text).groups()
print(f"{rps:.0f} {float(v) * {'us': 0.001, 'ms': 1.0, 's': 1000.0}[unit]:.1f}")
PY
)
ACCEPTED=$(grep -c ' accepted$' "$WORK/access.log" || true)
OTHER=$(grep -vc ' accepted$' "$WORK/access.log" || true)
PER_CORE=$(python3 -c "print(f'{$ACCEPTED / $DURATION / $CORES:.0f}')")

target() { awk -F'\t' -v n="score:$1" '$1 == n { print $2, $4 }' "$HERE/targets.tsv"; }
verdict() {
  local value="$1" goal direction
  read -r goal direction < <(target "$2")
  python3 -c "print('target $goal: ' + ('meets' if ($value >= $goal if '$direction' == 'min' else $value <= $goal) else 'MISSED'))"
}
cat <<REPORT

checked and boarded: $ACCEPTED in ${DURATION}s ($OTHER other answers), $RPS requests/s
checks per second per core: $PER_CORE ($(verdict "$PER_CORE" checks_per_s_per_core))
POST /score p99 at $CONNECTIONS connections: $P99 ms ($(verdict "$P99" score_p99_ms))
replayer: $REPLAYER$([[ $DOUBLE == yes ]] && echo " (the test double: these figures are the server's overhead per check, not the game's replay)")
$(uptime); $(nproc) cores, the server pinned to $CORES of them
REPORT
