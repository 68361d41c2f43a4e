#!/usr/bin/env bash
# The simulator's benchmark: 30,000 autoplay runs of the packed default pattern (10,000 per bot skill)
# on all cores, then the same study's throughput on 1 core and on all cores. Prints KEY VALUE lines:
#   seconds_30000_runs   wall time of the full study on all cores
#   runs_per_s_per_core  its throughput divided by the cores
#   runs_per_s_1_core    a shorter study (RUNS_ONE_CORE per skill, the same seeds) on one core
#   runs_per_s_all_cores the full study's throughput
#   scaling              all cores against one: how much of the cores the pool turns into runs
# Usage: bench/sim_bench.sh BUILD_DIR [RUNS_PER_SKILL (10000)] [RUNS_ONE_CORE (600)]
set -euo pipefail
BUILD_DIR="${1:?build folder}"
RUNS="${2:-10000}"
SCALING_RUNS="${3:-600}"
SIM="$BUILD_DIR/bin/zorblast-sim"
CORES="$(nproc)"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT

timed() {  # prints the wall seconds of the command; its progress and reasons go on to stderr
  local start end
  start="$(date +%s.%N)"
  "$@" </dev/null >/dev/null || exit 1
  end="$(date +%s.%N)"
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }' 
}

# Runs alone: the careers of the economy are a study of their own.
full="$(timed "$SIM" --packed --runs "$RUNS" --careers 0 --jobs "$CORES" --out "$OUT/full")"
one="$(timed "$SIM" --packed --runs "$SCALING_RUNS" --careers 0 --jobs 1 --out "$OUT/one")"
total=$((RUNS * 3))
scaling_total=$((SCALING_RUNS * 3))
printf 'cores %d\n' "$CORES"
awk -v n="$total" -v full="$full" -v c="$CORES" -v sn="$scaling_total" -v one="$one" 'BEGIN {
  printf "seconds_%d_runs %.2f\n", n, full
  printf "runs_per_s_per_core %.1f\n", n / full / c
  printf "runs_per_s_1_core %.1f\n", sn / one
  printf "runs_per_s_all_cores %.1f\n", n / full
  printf "scaling %.2f\n", (n / full) / (sn / one)
}' 
