#!/usr/bin/env bash
# The web build played in a real browser: scripts/web/test.sh [--shots DIR]. Builds the web folder
# (scripts/web/build.sh) and zorblast-server, serves the folder with it on a free loopback port beside a
# fresh coupon, and runs tests/web (Debian's chromium through puppeteer-core, a phone's viewport and
# touches). Prints a line per stage and per step of the test; everything else goes to the files of
# build/web-test/ (log, server's log and access log, each page load's trace, the browser's console).
# --shots DIR also writes screenshots of the phone's screen there (docs/screens/web for the docs).
# Exit status: the test's (0 every step passed, 1 one failed); 2 the command line; 3 something the test
# needs could not be built, installed or started.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
say() { printf 'web test: %s\n' "$*"; }
die() {
  say "$*" >&2
  exit 3
}

SHOTS=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --shots)
      [[ $# -ge 2 ]] || { say "--shots needs a folder" >&2; exit 2; }
      SHOTS="$(mkdir -p "$2" && cd "$2" && pwd)"
      shift 2
      ;;
    *)
      say "usage: scripts/web/test.sh [--shots DIR]" >&2
      exit 2
      ;;
  esac
done

RUN="$ROOT/build/web-test"
LOG="$RUN/test.log"
SITE="$RUN/site"
mkdir -p "$RUN"
rm -f "$RUN"/trace-*.jsonl "$RUN"/console.log "$RUN"/coupons.db "$RUN"/access.log "$RUN"/server.log
: >"$LOG"
started=$SECONDS

for tool in node npm; do
  command -v "$tool" >/dev/null 2>&1 || die "no $tool here: install Node.js with its npm (Debian: apt-get install nodejs npm)"
done
CHROMIUM="${ZORBLAST_CHROMIUM:-/usr/bin/chromium}"
[[ -x "$CHROMIUM" ]] || die "no browser at $CHROMIUM: install Debian's chromium (apt-get install chromium)"

say "building the web version and the server (output in $LOG)"
"$ROOT/scripts/web/build.sh" "$SITE" >>"$LOG" 2>&1 || die "the web build failed; see $LOG, build/build.log and build-web/build.log"
cmake --build "$ROOT/build" --target zorblast-server -j "${ZORBLAST_WEB_JOBS:-6}" >>"$LOG" 2>&1 ||
  die "the server's build failed; see $LOG"
SERVER="$ROOT/build/bin/zorblast-server"

# The web compiler's calls, checked under node before the browser (tests/web/check): a fault there
# shows in the game as wrong values, far from its cause.
# (emscripten's node tools need Debian's node modules, as in scripts/web/build.sh.)
NODE_PATH="${NODE_PATH:-/usr/share/nodejs}" EMSDK_PYTHON="${EMSDK_PYTHON:-/usr/bin/python3}" \
  cmake --build "$ROOT/build-web" --target zorblast-web-check -j "${ZORBLAST_WEB_JOBS:-6}" >>"$LOG" 2>&1 ||
  die "the web build's check failed to build; see $LOG"
check_status=0
if check="$(node "$ROOT/build-web/bin/zorblast-web-check.js" 2>&1)"; then
  say "check under node: $check"
else
  say "check under node FAILED: $check"
  check_status=1
fi

# The packages of the lock file, from npm's cache once they have been fetched; the browser is Debian's.
(
  cd "$ROOT/tests/web"
  if ! cmp -s package-lock.json node_modules/.installed-lock.json 2>/dev/null; then
    PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefer-offline --no-audit --no-fund
    cp package-lock.json node_modules/.installed-lock.json
  fi
) >>"$LOG" 2>&1 || die "npm ci in tests/web failed; see $LOG"

COUPON_RUBIES=500
COUPON="$("$SERVER" coupon create --rubi "$COUPON_RUBIES" --db "$RUN/coupons.db" --create-db 2>>"$LOG")" ||
  die "could not make the test's coupon; see $LOG"

SERVER_PID=""
stop() {
  if [[ -n "$SERVER_PID" ]]; then
    kill "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
  fi
}
trap stop EXIT
trap 'exit 130' INT TERM

"$SERVER" serve --listen 127.0.0.1 --port 0 --web "$SITE" --db "$RUN/coupons.db" --access-log "$RUN/access.log" \
  >"$RUN/server.out" 2>"$RUN/server.log" &
SERVER_PID=$!
URL=""
for _ in $(seq 200); do
  URL="$(sed -n 's|^listening on \(http://127\.0\.0\.1:[0-9][0-9]*\)$|\1|p' "$RUN/server.out")"
  [[ -n "$URL" ]] && break
  kill -0 "$SERVER_PID" 2>/dev/null || die "the server did not start; see $RUN/server.log"
  sleep 0.05
done
[[ -n "$URL" ]] || die "the server did not say its address within 10 s; see $RUN/server.log"
say "serving the page at $URL/ (setting up took $((SECONDS - started)) s)"

status=0
(
  cd "$ROOT/tests/web"
  ZORBLAST_WEB_URL="$URL" ZORBLAST_WEB_COUPON="$COUPON" ZORBLAST_WEB_COUPON_RUBIES="$COUPON_RUBIES" \
    ZORBLAST_WEB_LOGS="$RUN" ZORBLAST_WEB_SHOTS="$SHOTS" ZORBLAST_CHROMIUM="$CHROMIUM" \
    node --test --test-reporter=./steps-reporter.mjs --test-reporter-destination=stdout \
    --test-reporter=spec --test-reporter-destination="$RUN/steps.log" play.test.mjs
) | tee -a "$LOG" || status=${PIPESTATUS[0]}
say "took $((SECONDS - started)) s in all; the steps' details are in $RUN/steps.log"
[[ $status -ne 0 ]] || status=$check_status
exit "$status"
