#!/usr/bin/env bash
# Builds the game for the browser into a folder any static web server can serve: scripts/web/build.sh
# OUT_DIR. Runs scripts/web/deps.sh (the libraries, cached outside the clone; ZORBLAST_WEB_CACHE names
# another cache), the native build of the packed data in build/ (with the play role's packages), the web
# build in build-web/, then writes OUT_DIR: index.html (web/index.html with the names below filled in)
# and, named with a hash of their content so that they can be cached for ever, the game's .js, .wasm and
# .worker.js and the packed data with its loader. The files of an earlier build there are removed;
# nothing else is touched.
#
# The page needs cross-origin isolation (its threads share memory): the server must send
# "Cross-Origin-Opener-Policy: same-origin" and "Cross-Origin-Embedder-Policy: require-corp".
#
# Build output goes to build/build.log and build-web/build.log, with the log's tail when a step fails.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
say() { printf 'zorblast web: %s\n' "$*" >&2; }
die() {
  say "$*"
  exit 1
}
[[ $# -eq 1 && -n "$1" ]] || {
  say "usage: scripts/web/build.sh OUT_DIR"
  exit 2
}
OUT="$1"
JOBS="${ZORBLAST_WEB_JOBS:-6}"
# shellcheck source=scripts/apt.sh
source "$ROOT/scripts/apt.sh"
# shellcheck source=scripts/packages.sh
source "$ROOT/scripts/packages.sh"
# shellcheck source=scripts/quiet-build.sh
source "$ROOT/scripts/quiet-build.sh"

export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
export EMSDK_PYTHON="${EMSDK_PYTHON:-/usr/bin/python3}"

deps_list="$("$ROOT/scripts/web/deps.sh" ${ZORBLAST_WEB_CACHE:+"$ZORBLAST_WEB_CACHE"} | tail -n 1)"
[[ -f "$deps_list" ]] || die "scripts/web/deps.sh named no list of libraries"

# The packed data is made by the native packer, as for the desktop game (the play role builds it).
install_roles play
native() {
  [[ -f "$ROOT/build/CMakeCache.txt" ]] || cmake --preset default || return
  cmake --build "$ROOT/build" --target zorblast_assets -j "$JOBS"
}
mkdir -p "$ROOT/build"
: >"$ROOT/build/build.log"
quiet_run "$ROOT/build/build.log" "" native || exit 1

web() {
  if [[ ! -f "$ROOT/build-web/CMakeCache.txt" ]] || ! grep -qxF "ZORBLAST_WEB_DEPS:FILEPATH=$deps_list" "$ROOT/build-web/CMakeCache.txt"; then
    cmake --preset web -S "$ROOT" "-DZORBLAST_WEB_DEPS:FILEPATH=$deps_list" || return
  fi
  cmake --build "$ROOT/build-web" --target zorblast-game -j "$JOBS"
}
mkdir -p "$ROOT/build-web"
: >"$ROOT/build-web/build.log"
(cd "$ROOT" && quiet_run "$ROOT/build-web/build.log" "" web) || exit 1

# The data at /data of the module's file system, fetched and unpacked before main runs, with the UI
# fonts in data/fonts, where a packaged game carries them (the browser has no system fonts to open).
# It is the first visit's download, so it is cut down for it (build-web/data):
# - the fonts keep only the characters the game can draw (scripts/web/subset_fonts.py fails when a
#   text of the tables or layouts would lose one);
# - the bundle is packed again from the same inputs with each sprite's colours reduced to a palette
#   (pngquant; a sprite that would lose visible quality or grow keeps its own PNG). The sprites are
#   flat vector art, which a palette holds almost unchanged, at under half the bytes.
data_dir="$ROOT/build-web/data"
rm -rf "$data_dir"
mkdir -p "$data_dir/StreamingAssets" "$data_dir/fonts"
cp "$ROOT/build/bin/data/resources.pak" "$data_dir/"
[[ ! -f "$ROOT/build/bin/data/settings.json" ]] || cp "$ROOT/build/bin/data/settings.json" "$data_dir/"
fonts=/usr/share/fonts/truetype/nanum
for font in NanumGothic.ttf NanumGothicBold.ttf; do
  [[ -f "$fonts/$font" ]] || die "$fonts/$font is missing (the fonts-nanum package of the play role)"
done
/usr/bin/python3 "$ROOT/scripts/web/subset_fonts.py" --out "$data_dir/fonts" \
  --texts "$ROOT/build/text" "$ROOT/assets/text" "$ROOT/assets/layouts" "$ROOT/assets/tables" "$ROOT/assets/bundle" \
  --code "$ROOT/src" -- "$fonts/NanumGothic.ttf" "$fonts/NanumGothicBold.ttf" \
  >>"$ROOT/build-web/build.log" 2>&1 || die "subsetting the fonts failed; see $ROOT/build-web/build.log"

sprites="$ROOT/build-web/sprites"
mkdir -p "$sprites"
bundle_inputs=()
stale=()
while IFS= read -r input; do
  [[ -n "$input" ]] || continue
  if [[ "$input" == *.png ]]; then
    reduced="$sprites/$(basename "$input")"
    [[ -f "$reduced" && ! "$input" -nt "$reduced" ]] || stale+=("$input")
    bundle_inputs+=("$reduced")
  else
    bundle_inputs+=("$input")
  fi
done <"$ROOT/build/bundle-inputs.txt"
# pngquant exits 98 when the palette would be larger and 99 when it would look worse than quality 80.
reduce_sprite() {
  local out="$1/$(basename "$2")" status=0
  pngquant --quality 80-100 --skip-if-larger --strip --force --output "$out" -- "$2" || status=$?
  case $status in
    0) touch -r "$2" "$out" ;;
    98 | 99) cp -p "$2" "$out" ;;
    *) return 1 ;;
  esac
}
export -f reduce_sprite
if [[ ${#stale[@]} -gt 0 ]]; then
  printf '%s\0' "${stale[@]}" | xargs -0 -P "$JOBS" -n 1 bash -c 'reduce_sprite "$0" "$1"' "$sprites" \
    >>"$ROOT/build-web/build.log" 2>&1 || die "reducing the sprites failed; see $ROOT/build-web/build.log"
fi
"$ROOT/build/bin/zorblast-pack" bundle --output "$data_dir/StreamingAssets/newbundle" "${bundle_inputs[@]}" \
  >>"$ROOT/build-web/build.log" 2>&1 || die "packing the bundle failed; see $ROOT/build-web/build.log"

data="$ROOT/build-web/zorblast-data"
packer=(python3 /usr/share/emscripten/tools/file_packager.py)
"${packer[@]}" "$data.data" --preload "$data_dir@/data" --js-output="$data.js" --no-node \
  >>"$ROOT/build-web/build.log" 2>&1 || die "packing the data failed; see $ROOT/build-web/build.log"

mkdir -p "$OUT"
rm -f "$OUT/index.html" "$OUT"/zorblast-game.*.* "$OUT"/zorblast-data.*.*
# Copies a file into OUT_DIR as name.<hash>.ext and prints that name.
hashed() {
  local file="$1" name base ext hash
  name="$(basename "$file")"
  base="${name%%.*}"
  ext="${name#*.}"
  hash="$(sha256sum "$file" | cut -c1-16)"
  cp "$file" "$OUT/$base.$hash.$ext"
  printf '%s' "$base.$hash.$ext"
}
# Each built name -> its hashed name, as a JavaScript object literal for the page.
game_js="$(hashed "$ROOT/build-web/bin/zorblast-game.js")"
table="{"
table+="\"zorblast-game.js\": \"$game_js\", "
for f in zorblast-game.wasm zorblast-game.worker.js; do
  n="$(hashed "$ROOT/build-web/bin/$f")"
  table+="\"$f\": \"$n\", "
done
data_js="$(hashed "$data.js")"
n="$(hashed "$data.data")"
table+="\"zorblast-data.data\": \"$n\"}"
sed -e "s|/\*FILES\*/{}|$table|" -e "s|/\*DATA_JS\*/|$data_js|" -e "s|/\*GAME_JS\*/|$game_js|" \
  "$ROOT/web/index.html" >"$OUT/index.html"
say "the page is in $OUT"
