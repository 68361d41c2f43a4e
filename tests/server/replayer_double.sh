#!/bin/sh
# Stands in for the game's replayer (zorblast-game --headless --replay FILE --data-dir DIR) in the
# server's tests and benchmark: it answers as the game does, from key=value lines of the replay file
# (score, claimed, seed, frames, data_version), and misbehaves when the file asks (act=...). Shell
# built-ins only, so that a check costs one process.
[ "$#" -eq 5 ] && [ "$1" = --headless ] && [ "$2" = --replay ] && [ -f "$3" ] && [ "$4" = --data-dir ] && [ -d "$5" ] ||
  { echo "usage: --headless --replay FILE --data-dir DIR" >&2; exit 2; }
act= score= claimed= seed= frames= data_version= field=
while IFS='=' read -r key value || [ -n "$key" ]; do
  case $key in
    act) act=$value ;;
    score) score=$value ;;
    claimed) claimed=$value ;;
    seed) seed=$value ;;
    frames) frames=$value ;;
    data_version) data_version=$value ;;
    field) field=$value ;;
  esac
done <"$3"
case $act in
  hang) exec sleep 600 ;;
  spin) while :; do :; done ;;
  flood) exec yes ;;
  memory) exec awk 'BEGIN { s = "x"; while (1) s = s s }' ;;
  crash) kill -SEGV $$ ;;
  invalid) echo "$field: not a valid value" >&2; exit 1 ;;
  garbage) echo "not json"; exit 0 ;;
  contradict) echo '{"score":5,"claimed":5,"match":false,"seed":1,"frames":1,"data_version":"ab","format":1}'; exit 0 ;;
  linger) sleep 600 & ;;
esac
[ -n "$score" ] || { echo "score: missing" >&2; exit 1; }
[ -n "$claimed" ] || claimed=$score
match=false
[ "$score" = "$claimed" ] && match=true
printf '{"score":%s,"claimed":%s,"match":%s,"seed":%s,"frames":%s,"data_version":"%s","format":1}\n' \
  "$score" "$claimed" "$match" "$seed" "$frames" "$data_version"
[ "$match" = true ] && exit 0
exit 3
