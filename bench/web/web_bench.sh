#!/usr/bin/env bash
# The browser build's figures: bench/web/web_bench.sh SERVER_BIN WEB_DIR [VISITS]
# Serves WEB_DIR (the folder `./zorblast web` writes, with its precompressed files) with zorblast-server
# on a free loopback port, as `./zorblast web` does, and loads it in Debian's headless chromium
# (first_visit.mjs, puppeteer-core from npm, installed here on the first run without a browser download).
# Prints KEY VALUE lines on stdout (web:KEY in bench/targets.tsv), the details on stderr.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
[[ $# -ge 2 ]] || {
  echo "usage: bench/web/web_bench.sh SERVER_BIN WEB_DIR [VISITS]" >&2
  exit 2
}
server="$1" web="$2" visits="${3:-5}"
[[ -f "$web/index.html" ]] || { echo "web_bench: $web has no index.html (build it with ./zorblast web --out DIR)" >&2; exit 1; }
if [[ ! -d "$HERE/node_modules/puppeteer-core" ]]; then
  (cd "$HERE" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund >&2)
fi

tmp="$(mktemp -d)"
pid=""
cleanup() {
  [[ -z "$pid" ]] || { kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
  rm -rf "$tmp"
}
trap cleanup EXIT
"$server" serve --web "$web" --port 0 --db "$tmp/coupons.db" --create-db >"$tmp/out" 2>"$tmp/err" &
pid=$!
url=""
for _ in $(seq 200); do
  url="$(sed -n 's|^listening on \(http://127\.0\.0\.1:[0-9][0-9]*\)$|\1|p' "$tmp/out")"
  [[ -n "$url" ]] && break
  kill -0 "$pid" 2>/dev/null || { cat "$tmp/err" >&2; echo "web_bench: the server did not start" >&2; exit 1; }
  sleep 0.05
done
[[ -n "$url" ]] || { echo "web_bench: the server named no address within 10 s" >&2; exit 1; }

echo "first visit of $url/ in headless chromium ($visits visits, each with a new profile; load $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores):" >&2
node "$HERE/first_visit.mjs" "$url/" "$visits"
