#!/bin/sh
# Stands in for the game's replayer (zorblast-game --headless --replay FILE --data-dir DIR) in the
# server's tests: it answers as the game does, from key=value lines of the replay file (score,
# claimed, seed, frames, data_version), and misbehaves when the file asks (act=...).
[ "$#" -eq 5 ] && [ "$1" = --headless ] && [ "$2" = --replay ] && [ -f "$3" ] && [ "$4" = --data-dir ] && [ -d "$5" ] ||
  { echo "usage: --headless --replay FILE --data-dir DIR" >&2; exit 2; }
file=$3
field() { sed -n "s/^$1=//p" "$file" | head -n 1; }
case "$(field act)" in
  hang) exec sleep 600 ;;
  spin) while :; do :; done ;;
  flood) exec yes ;;
  crash) kill -SEGV $$ ;;
  invalid) echo "$(field field): not a valid value" >&2; exit 1 ;;
  garbage) echo "not json"; exit 0 ;;
  contradict) echo '{"score":5,"claimed":5,"match":false,"seed":1,"frames":1,"data_version":"ab","format":1}'; exit 0 ;;
  linger) sleep 600 & ;;
esac
score=$(field score)
claimed=$(field claimed)
[ -n "$score" ] || { echo "score: missing" >&2; exit 1; }
[ -n "$claimed" ] || claimed=$score
match=false
[ "$score" = "$claimed" ] && match=true
printf '{"score":%s,"claimed":%s,"match":%s,"seed":%s,"frames":%s,"data_version":"%s","format":1}\n' \
  "$score" "$claimed" "$match" "$(field seed)" "$(field frames)" "$(field data_version)"
[ "$match" = true ] && exit 0
exit 3
