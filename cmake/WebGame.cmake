# The game for the browser: the window backend on SDL's emscripten drivers and the page's main
# (src/app/web). Emits zorblast-game.js, .wasm and .worker.js; scripts/web/build.sh adds the page and the
# packed data, which the native build makes.

file(GLOB_RECURSE SDL_BACKEND_SOURCES CONFIGURE_DEPENDS src/platform/backend/sdl/*.cpp)
add_library(zorblast_backend_sdl STATIC ${SDL_BACKEND_SOURCES})
target_link_libraries(zorblast_backend_sdl PUBLIC zorblast_platform PRIVATE zorblast_web_sdl zorblast_warnings)

# What SDL's emscripten drivers call in emscripten's JavaScript library (its port adds the same); in a
# file, as the names' "$" does not survive the command line.
set(sdl_js_functions ${CMAKE_BINARY_DIR}/sdl-js-functions.json)
file(WRITE ${sdl_js_functions} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")

add_executable(zorblast-game src/app/web/main.cpp)
set_property(TARGET zorblast-game APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/backend/web/ProfileFolder.js)
target_link_libraries(zorblast-game PRIVATE zorblast_app zorblast_backend_sdl zorblast_web_sdl zorblast_warnings)
set_target_properties(zorblast-game PROPERTIES SUFFIX ".js")
target_link_options(zorblast-game PRIVATE
  # The browser's fetch for HTTP, from the workers that HttpClient runs.
  -sFETCH=1
  # Workers for the engine's threads, started with the page so that a new thread never waits for the
  # main thread to return to the browser; more are made when they are all taken.
  -sPTHREAD_POOL_SIZE=16
  -sPTHREAD_POOL_SIZE_STRICT=0
  -sINITIAL_MEMORY=134217728
  -sALLOW_MEMORY_GROWTH=1
  -sMAXIMUM_MEMORY=1073741824
  -Wno-pthreads-mem-growth
  -sFORCE_FILESYSTEM=1
  # The profile folder in IndexedDB, mounted before main.
  -lidbfs.js
  --pre-js ${PROJECT_SOURCE_DIR}/src/platform/backend/web/ProfileFolder.js
  -sENVIRONMENT=web,worker
  "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${sdl_js_functions}")

# The compiler's calls checked under node (scripts/web/test.sh runs it before the browser).
add_executable(zorblast-web-check tests/web/check/SiblingCall.cpp)
set_target_properties(zorblast-web-check PROPERTIES SUFFIX ".js")
target_link_options(zorblast-web-check PRIVATE -sENVIRONMENT=node,worker -sSINGLE_FILE=1)

