#!/usr/bin/env bash
# Whether a change to the game left its headless runs as they were: the event trace and the state dump
# of bot-played runs of several seeds and skills, recorded with one build and compared with another.
# A speed-up must leave them byte for byte the same.
#
#   bench/trace_compare.sh record BUILD_DIR DIR   record the runs of BUILD_DIR's game into DIR
#   bench/trace_compare.sh check BUILD_DIR DIR    play them again and compare with DIR; exit 1 on a difference
#
# SEEDS (default "1 2 3 7 42") and RUNS (bot runs per seed, default 3) choose the runs.
set -euo pipefail
MODE="${1:?record or check}"
BUILD_DIR="${2:?build folder}"
DIR="${3:?folder of the recorded runs}"
GAME="$BUILD_DIR/bin/zorblast-game"
SEEDS="${SEEDS:-1 2 3 7 42}"
RUNS="${RUNS:-3}"
SKILLS=(0.3 0.7 1.0)
[[ -x "$GAME" ]] || { echo "no game at $GAME" >&2; exit 2; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# play SEED SKILL OUT_PREFIX: one headless session from a fresh profile, offline.
play() {
  local data="$WORK/data-$1-$2"
  mkdir -p "$data"
  "$GAME" --headless --server none --data-dir "$data" --seed "$1" --autoplay --runs "$RUNS" \
    --bot-skill "$2" --trace "$3.trace" --dump-state "$3.state" </dev/null >/dev/null 2>"$3.err" ||
    { cat "$3.err" >&2; exit 2; }
  rm -f "$3.err"
}

case "$MODE" in
  record)
    mkdir -p "$DIR"
    for seed in $SEEDS; do
      for skill in "${SKILLS[@]}"; do play "$seed" "$skill" "$DIR/seed$seed-skill$skill"; done
    done
    echo "recorded $(ls "$DIR"/*.trace | wc -l) sessions in $DIR"
    ;;
  check)
    differ=0
    for seed in $SEEDS; do
      for skill in "${SKILLS[@]}"; do
        name="seed$seed-skill$skill"
        play "$seed" "$skill" "$WORK/$name"
        for kind in trace state; do
          if ! cmp -s "$DIR/$name.$kind" "$WORK/$name.$kind"; then
            echo "DIFFERS: $name.$kind" >&2
            diff "$DIR/$name.$kind" "$WORK/$name.$kind" | head -5 >&2 || true
            differ=1
          fi
        done
      done
    done
    if [[ $differ -ne 0 ]]; then exit 1; fi
    echo "identical: $(ls "$DIR"/*.trace | wc -l) sessions (traces and state dumps)"
    ;;
  *)
    echo "usage: bench/trace_compare.sh record|check BUILD_DIR DIR" >&2
    exit 2
    ;;
esac
