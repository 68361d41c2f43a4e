#!/usr/bin/env bash
# Builds the C libraries of the web build from Debian's source packages with Debian's emscripten, each
# once: scripts/web/deps.sh [CACHE_DIR]. Each library lands in CACHE_DIR/<source package>-<Debian
# version> (an installed prefix); a prefix that is complete for this emscripten is kept, so a second run
# builds nothing. The default cache is outside the clone, ${XDG_CACHE_HOME:-~/.cache}/zorblast/web,
# where every clone and worktree shares it. On success the last line of stdout is the file listing the
# prefixes (CACHE_DIR/prefixes.cmake), which the web preset's configure reads (ZORBLAST_WEB_DEPS).
#
# Installs the web role of scripts/packages first (emscripten among them) and adds Debian's source lines
# (deb-src) when apt has none. Everything the builds print goes to CACHE_DIR/deps.log; stderr has one
# line per library, and the log's tail when one fails.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
CACHE="${1:-${XDG_CACHE_HOME:-$HOME/.cache}/zorblast/web}"
JOBS="${ZORBLAST_WEB_JOBS:-6}"

say() { printf 'zorblast web deps: %s\n' "$*" >&2; }
die() {
  say "$*"
  exit 1
}
# shellcheck source=scripts/apt.sh
source "$ROOT/scripts/apt.sh"
# shellcheck source=scripts/packages.sh
source "$ROOT/scripts/packages.sh"

install_roles web
mkdir -p "$CACHE"
CACHE="$(cd "$CACHE" && pwd)"
LOG="$CACHE/deps.log"
: >"$LOG"

# emscripten's tools are node scripts that need Debian's node modules when the node on the PATH is
# another one; its Python front end runs with whatever python3 is first on the PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
export EMSDK_PYTHON="${EMSDK_PYTHON:-/usr/bin/python3}"
EMCC_VERSION="$(emcc --version 2>/dev/null | head -n 1)" || die "emcc does not run (is the emscripten package installed?)"

# Every object of the game's wasm module shares one memory between threads (Web Workers), which the
# linker accepts only from code compiled for it.
WEB_CFLAGS="-O2 -pthread"

# Source lines for apt when it has none, copied from the binary sources of the Debian 12 system.
ensure_deb_src() {
  if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then return 0; fi
  local file=/etc/apt/sources.list.d/zorblast-deb-src.sources
  say "adding Debian's source packages to apt ($file)"
  as_root tee "$file" >/dev/null <<'EOF' || die "cannot write $file (run as root, or add deb-src lines yourself)"
# Source packages, for the web build's libraries (scripts/web/deps.sh).
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  as_root apt-get update >>"$LOG" 2>&1 || die "apt-get update failed; see $LOG"
}

# The newest version apt offers of a source package (what apt-get source would fetch).
source_version() {
  apt-cache showsrc "$1" | awk '/^Version:/ { print $2 }' | sort -V | tail -n 1
}

# run STEP COMMAND...: COMMAND's output goes to the log; on failure, its tail on stderr and exit 1.
run() {
  local step="$1"
  shift
  printf '\n### %s: %s\n' "$step" "$*" >>"$LOG"
  if ! "$@" >>"$LOG" 2>&1; then
    say "$step failed; the last lines of $LOG:"
    tail -n 40 "$LOG" >&2
    exit 1
  fi
}

PREFIXES=()
# The CMake arguments every library is configured with: a static release build that finds the
# libraries built before it.
cmake_args() {
  local joined
  joined="$(IFS=';' && echo "${PREFIXES[*]:-}")"
  printf '%s\n' -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF \
    "-DCMAKE_C_FLAGS=$WEB_CFLAGS" "-DCMAKE_CXX_FLAGS=$WEB_CFLAGS" \
    "-DCMAKE_FIND_ROOT_PATH=$joined" "-DCMAKE_PREFIX_PATH=$joined"
}

# cmake_build NAME SRC PREFIX [ARGS...]: configures, builds and installs a CMake project.
cmake_build() {
  local name="$1" src="$2" prefix="$3"
  shift 3
  local args
  mapfile -t args < <(cmake_args)
  run "$name: configure" emcmake cmake -S "$src" -B "$src/web-build" "${args[@]}" "-DCMAKE_INSTALL_PREFIX=$prefix" "$@"
  run "$name: build" cmake --build "$src/web-build" -j "$JOBS"
  run "$name: install" cmake --install "$src/web-build"
}

build_zlib() {
  run "zlib: configure" env CFLAGS="$WEB_CFLAGS" emconfigure "$1/configure" --static --prefix="$2"
  run "zlib: build" emmake make -j "$JOBS" libz.a
  run "zlib: install" emmake make install
}

build_libpng1_6() {
  cmake_build libpng "$1" "$2" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_EXECUTABLES=ON
}

# With the zlib built above: without it FreeType compiles in its own copy, whose names clash with it.
build_freetype() {
  cmake_build freetype "$1" "$2" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON
}

# SDL's own emscripten drivers: WebGL video, Web Audio, browser events; threads as Web Workers.
build_libsdl2() {
  cmake_build SDL2 "$1" "$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=ON -DSDL_PTHREADS=ON
}

build_libsdl2_ttf() {
  cmake_build SDL2_ttf "$1" "$2" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
}

# PNG through libpng (the game's sprites); the formats the game never loads are left out.
build_libsdl2_image() {
  cmake_build SDL2_image "$1" "$2" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_SVG=OFF
}

# The game's sounds are WAVE data and raw samples; no music codec is needed.
build_libsdl2_mixer() {
  cmake_build SDL2_mixer "$1" "$2" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
}

# The amalgamation is generated by the native tools of the source tree, then compiled for the web. WAL
# mode works as natively: the connections of one process share one mapping of the -shm index and keep
# their locks in the process, which is all the browser's single process needs.
build_sqlite3() {
  local src="$1" prefix="$2" native="$1/native-build"
  mkdir -p "$native"
  (cd "$native" && run "SQLite: configure the amalgamation" "$src/configure" --disable-tcl)
  (cd "$native" && run "SQLite: generate the amalgamation" make sqlite3.c)
  mkdir -p "$prefix/include" "$prefix/lib"
  # shellcheck disable=SC2086  # WEB_CFLAGS is a list of flags
  run "SQLite: compile" emcc $WEB_CFLAGS -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION \
    -c "$native/sqlite3.c" -o "$native/sqlite3.o"
  run "SQLite: archive" emar rcs "$prefix/lib/libsqlite3.a" "$native/sqlite3.o"
  cp "$native/sqlite3.h" "$native/sqlite3ext.h" "$prefix/include/"
}

# Only libcrypto, for its digests: no sockets, threads of its own, engines or assembly.
build_openssl() {
  local src="$1" prefix="$2"
  (cd "$src" && run "OpenSSL: configure" env CC=emcc AR=emar RANLIB=emranlib CFLAGS="$WEB_CFLAGS" \
    perl ./Configure linux-generic32 --prefix="$prefix" no-asm no-shared no-threads no-dso no-engine no-sock \
    no-tests no-ui-console no-afalgeng no-async)
  (cd "$src" && run "OpenSSL: build" make -j "$JOBS" build_generated libcrypto.a)
  mkdir -p "$prefix/include" "$prefix/lib"
  cp -r "$src/include/openssl" "$prefix/include/"
  cp "$src/libcrypto.a" "$prefix/lib/"
}

build_nlohmann_json3() {
  cmake_build nlohmann_json "$1" "$2" -DJSON_BuildTests=OFF -DJSON_Install=ON
}

build_cli11() {
  cmake_build CLI11 "$1" "$2" -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF -DCLI11_BUILD_DOCS=OFF
}

# build_library SOURCE_PACKAGE: fetches the source package, builds it with build_<package> into its
# prefix, and records the prefix. A prefix whose stamp names this emscripten, these flags and this
# recipe is already built.
build_library() {
  local package="$1" version key prefix stamp work recipe
  version="$(source_version "$package")"
  [[ -n "$version" ]] || die "apt knows no source package $package"
  key="$package-${version#*:}"
  prefix="$CACHE/$key"
  stamp="$prefix/.built"
  recipe="$EMCC_VERSION; $WEB_CFLAGS; $(declare -f "build_${package//[-.]/_}" cmake_build cmake_args | sha256sum | cut -c1-16)"
  PREFIXES+=("$prefix")
  if [[ -f "$stamp" && "$(cat "$stamp")" == "$recipe" ]]; then return 0; fi
  say "building $key for the web"
  rm -rf "$prefix"
  work="$CACHE/src/$key"
  rm -rf "$work"
  mkdir -p "$work"
  (cd "$work" && run "$package: download" apt-get source --only-source "$package=$version")
  local src
  src="$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
  [[ -n "$src" ]] || die "apt-get source $package unpacked no folder"
  (cd "$src" && "build_${package//[-.]/_}" "$src" "$prefix")
  printf '%s\n' "$recipe" >"$stamp"
  rm -rf "$work"
}

ensure_deb_src
for package in zlib libpng1.6 freetype libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer sqlite3 openssl nlohmann-json3 cli11; do
  build_library "$package"
done

LIST="$CACHE/prefixes.cmake"
{
  echo "# The web build's libraries, written by scripts/web/deps.sh."
  echo "set(ZORBLAST_WEB_PREFIXES"
  printf '  "%s"\n' "${PREFIXES[@]}"
  echo ")"
} >"$LIST"
echo "$LIST"
