// The libraries the dynamic loader maps before the game's main, which the first frame waits for: only
// those the start uses. The HTTP client is loaded by the first request and the sound mixer while the
// window opens, each on a worker; PNGs decode through libpng, so no image-format library comes with the
// game.
#include <gtest/gtest.h>

#include <string>

#include "support/RunBinary.h"

namespace {

TEST(StartLibraries, TheGameMapsNoLibraryItLoadsLaterOrNeverCalls) {
  // The loader's own listing (what ldd prints): it maps the libraries and stops before main.
  const auto r = testsupport::RunShell("LD_TRACE_LOADED_OBJECTS=1 " + std::string(ZORBLAST_BINARY_DIR) +
                                       "/bin/zorblast-game 2>&1");
  ASSERT_EQ(r.code, 0) << r.output;
  ASSERT_NE(r.output.find("libSDL2-2.0.so"), std::string::npos) << r.output;
  for (const char* library : {"libcurl", "libSDL2_image", "libSDL2_mixer"})
    EXPECT_EQ(r.output.find(library), std::string::npos) << library << " is mapped at start:\n" << r.output;
}

}  // namespace
