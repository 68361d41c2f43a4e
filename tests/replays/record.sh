#!/usr/bin/env bash
# Records the replay corpus again with a build's game: bot sessions of a few seeds, skills and second
# chances, each run kept. Run it when the packed data changed (the corpus test then names the data
# version the files were made with).
#
#   tests/replays/record.sh BUILD_DIR
set -euo pipefail
BUILD_DIR="${1:?build folder}"
GAME="$BUILD_DIR/bin/zorblast-game"
HERE="$(cd "$(dirname "$0")" && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
rm -f "$HERE"/*.replay
# seed skill retry runs
while read -r seed skill retry runs; do
  data="$WORK/$seed-$skill-$retry"
  mkdir -p "$data"
  "$GAME" --headless --server none --data-dir "$data" --seed "$seed" --autoplay --runs "$runs" \
    --bot-skill "$skill" --retry "$retry" </dev/null >/dev/null
  for f in "$data"/replays/run-*.replay; do
    cp "$f" "$HERE/seed$seed-skill$skill-$retry-$(basename "$f" .replay | sed 's/run-0*//').replay"
  done
done <<'RUNS'
3 0.7 decline 2
5 1.0 rubies 2
11 0.3 decline 1
RUNS
ls "$HERE"/*.replay | wc -l
