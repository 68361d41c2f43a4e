# The browser build (the web preset, emscripten's toolchain): the flags every file is compiled with and
# the libraries, built from Debian's source packages by scripts/web/deps.sh into prefixes that its list
# file names. Defines the same imported targets the native build finds on the system.

set(ZORBLAST_WEB_DEPS "" CACHE FILEPATH "The list of library prefixes written by scripts/web/deps.sh")
if(NOT ZORBLAST_WEB_DEPS)
  if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(ZORBLAST_WEB_DEPS "$ENV{XDG_CACHE_HOME}/zorblast/web/prefixes.cmake")
  else()
    set(ZORBLAST_WEB_DEPS "$ENV{HOME}/.cache/zorblast/web/prefixes.cmake")
  endif()
endif()
if(NOT EXISTS "${ZORBLAST_WEB_DEPS}")
  message(FATAL_ERROR "${ZORBLAST_WEB_DEPS} is missing: run scripts/web/deps.sh first (it builds the web build's libraries)")
endif()
include("${ZORBLAST_WEB_DEPS}")
# Before emscripten's own sysroot, whose SDL2 package is the port that its frozen cache cannot build.
list(PREPEND CMAKE_FIND_ROOT_PATH ${ZORBLAST_WEB_PREFIXES})
list(PREPEND CMAKE_PREFIX_PATH ${ZORBLAST_WEB_PREFIXES})

# Threads are Web Workers sharing the module's memory; the data and profile errors are exceptions, as
# natively. The C++ library's coroutines are the TS ones (symmetric transfer needs wasm tail calls), and
# the headers it lacks come from the compat folder, found first.
# (clang 14 warns that the TS goes in LLVM 15; this libc++ has nothing else.)
# Only the coroutines' transfers may be tail calls (they are musttail, which this flag keeps): clang 14
# turns an ordinary call in tail position into a wasm return_call even when it passes an aggregate by
# value (a std::string_view), whose copy lives in the caller's frame that the tail call has already
# released, so the callee reads its argument from reused stack (tests/web/check/SiblingCall.cpp).
add_compile_options(-pthread -fexceptions -mtail-call -fno-optimize-sibling-calls
  "$<$<COMPILE_LANGUAGE:CXX>:-fcoroutines-ts;-Wno-deprecated-experimental-coroutine>")
add_link_options(-pthread -fexceptions -mtail-call)
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/src/platform/backend/web/compat)
set(CMAKE_THREAD_LIBS_INIT "-pthread")
set(CMAKE_HAVE_THREADS_LIBRARY 1)
set(CMAKE_USE_PTHREADS_INIT 1)
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)

find_package(nlohmann_json 3 REQUIRED CONFIG)
find_package(CLI11 REQUIRED CONFIG)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)

# SQLite and libcrypto are installed as a header folder and an archive each.
function(zorblast_web_archive target header library)
  find_path(${target}_INCLUDE ${header} REQUIRED)
  find_library(${target}_LIBRARY ${library} REQUIRED)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${${target}_LIBRARY}"
                                             INTERFACE_INCLUDE_DIRECTORIES "${${target}_INCLUDE}")
endfunction()
zorblast_web_archive(SQLite::SQLite3 sqlite3.h sqlite3)
zorblast_web_archive(OpenSSL::Crypto openssl/evp.h crypto)

find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
add_library(zorblast_web_sdl INTERFACE)
target_link_libraries(zorblast_web_sdl INTERFACE SDL2_ttf::SDL2_ttf-static SDL2_image::SDL2_image-static
                                                 SDL2_mixer::SDL2_mixer-static SDL2::SDL2-static)
