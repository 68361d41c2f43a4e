// A clip's timing as its packed sound description gives it: the length and loop of effects and of
// sequences (with and without a length of their own), and nothing half read from a clip without a
// description or with one that does not parse.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/media/ClipTiming.h"
#include "platform/store/PackFile.h"
#include "platform/store/Resources.h"

namespace {
using engine::ClipTiming;

class ClipTimingTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::Resources::Serve(std::nullopt); }
};

TEST_F(ClipTimingTest, LengthAndLoopAreThoseOfTheDescription) {
  struct Case {
    const char* clip;
    const char* description;  // packed as "<clip>.sound"; null packs none
    float length;
    bool loop;
  };
  // A sequence at 120 beats a minute, four steps a beat, lasts an eighth of a second a step.
  const Case cases[] = {
      {"blip", R"({"length": 0.3, "layers": [{"wave": "sine", "length": 0.1, "freq": 440}]})", 0.3f, false},
      {"hum", R"({"length": 2, "loop": true, "layers": [{"wave": "sine", "length": 2, "freq": 110}]})", 2.0f,
       true},
      {"beat",
       R"({"tempo": 120, "loop": true, "instruments": {"k": {"layers": [{"wave": "sine", "freq": 60}]}},
           "patterns": {"p": {"k": "x . . . x . . ."}}, "order": ["p"]})",
       1.0f, true},
      // Without a length: the steps and the release (default 0.02 s) of the note on the last step.
      {"jingle",
       R"({"tempo": 120, "instruments": {"k": {"layers": [{"wave": "sine", "freq": 60}]}},
           "patterns": {"p": {"k": "x . . . . . . x"}}, "order": ["p"]})",
       1.02f, false},
      {"broken", R"({"length": 0.5, "loop": true})", 0.0f, false},
      {"absent", nullptr, 0.0f, false},
  };
  std::vector<engine::PackEntry> entries;
  for (const Case& c : cases)
    if (c.description) entries.push_back({std::string(c.clip) + ".sound", "json", "", c.description});
  std::string error;
  auto bytes = engine::PackFile::Write(std::move(entries), &error);
  ASSERT_TRUE(bytes) << error;
  auto pack = engine::PackFile::Parse(std::move(*bytes), &error);
  ASSERT_TRUE(pack) << error;
  engine::Resources::Serve(std::move(*pack));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    const ClipTiming timing = ClipTiming::Of(c.clip);
    EXPECT_FLOAT_EQ(timing.length, c.length);
    EXPECT_EQ(timing.loop, c.loop);
  }
}

}  // namespace
