// The build step that writes the served configuration from its template and the packed wave pattern:
// the pattern served word for word, a version that follows the pattern, and the answers the game reads
// the same as from a document written by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "ConfigDocument.h"
#include "ServerTestSupport.h"

namespace zorblast::server::test {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

const char* kTemplate = R"({
  "rubi_drop_ratio": 15,
  "emit_delays": [0.8, 1.0, 0.1],
  "wave_delay_weight": 0.2,
  "interstitial_period": [3],
  "interstitial_delay": [0.0, 1.0]
})";
const char* kPattern = R"([
  [[{"count": 4, "id": 0, "term": 2.0}], [{"count": 2, "id": 1, "term": 1.5, "pre_delay": 1.0}]]
]
)";

struct Step {
  int code = -1;
  std::string config, output;
};

// Runs the build step on the given template and pattern texts.
Step Write(const TempDir& dir, const std::string& templateText, const std::string& pattern) {
  WriteFile(dir / "template.json", templateText);
  WriteFile(dir / "waveInfo.json", pattern);
  std::filesystem::remove(dir / "config.json");
  const std::string command = std::string("'") + ZORBLAST_CMAKE_COMMAND + "' -DTEMPLATE='" + (dir / "template.json") +
                              "' -DPATTERN='" + (dir / "waveInfo.json") + "' -DOUTPUT='" + (dir / "config.json") +
                              "' -P '" + SourcePath("cmake/ServerConfig.cmake") + "' > '" + (dir / "out.txt") + "' 2>&1";
  Step step;
  step.code = std::system(command.c_str());
  step.config = ReadFile(dir / "config.json");
  step.output = ReadFile(dir / "out.txt");
  return step;
}

TEST(ShippedConfig, ServesThePackedPatternWithTheTemplateAsAHandWrittenDocumentWould) {
  TempDir dir;
  const Step step = Write(dir, kTemplate, kPattern);
  ASSERT_EQ(step.code, 0) << step.output;
  std::string error;
  const auto written = ConfigDocument::FromText(step.config, &error);
  ASSERT_TRUE(written) << error << "\n" << step.config;
  EXPECT_GT(written->waveVersion(), 0);
  EXPECT_LE(written->waveVersion(), std::numeric_limits<int32_t>::max());

  // The same document put together by hand, in the order the game reads it.
  const std::string templateMembers = ordered_json::parse(kTemplate).dump();
  const std::string byHand = "{\"wave_version\":" + std::to_string(written->waveVersion()) +
                             ",\"wave_pattern\":" + ordered_json::parse(kPattern).dump() + "," + templateMembers.substr(1);
  const auto expected = ConfigDocument::FromText(byHand, &error);
  ASSERT_TRUE(expected) << error;
  for (const std::optional<int64_t> client : {std::optional<int64_t>(), std::optional<int64_t>(written->waveVersion())})
    EXPECT_EQ(written->Render(client, 7), expected->Render(client, 7));
  EXPECT_NE(written->Render(std::nullopt, 7).find(R"("term":2.0)"), std::string::npos) << "a real stays a real";
}

TEST(ShippedConfig, TheVersionFollowsThePattern) {
  TempDir dir;
  const auto version = [&](const std::string& templateText, const std::string& pattern) {
    const Step step = Write(dir, templateText, pattern);
    EXPECT_EQ(step.code, 0) << step.output;
    return json::parse(step.config)["wave_version"].get<int64_t>();
  };
  const int64_t first = version(kTemplate, kPattern);
  // Rebuilt, or with other settings: games that hold the pattern are not sent it again.
  EXPECT_EQ(version(kTemplate, kPattern), first);
  EXPECT_EQ(version(R"({"rubi_drop_ratio": 30, "emit_delays": [0.8, 1.0, 0.1], "wave_delay_weight": 0.2,
                       "interstitial_period": [], "interstitial_delay": [0.0, 1.0]})",
                    kPattern),
            first);
  // A designer's edit of one spacing: every game receives the new pattern.
  std::string edited = kPattern;
  edited.replace(edited.find("2.0"), 3, "1.9");
  EXPECT_NE(version(kTemplate, edited), first);
}

TEST(ShippedConfig, RefusesATemplateThatHoldsThePatternOrAPatternThatIsNoList) {
  TempDir dir;
  const std::string withVersion = std::string(R"({"wave_version": 3,)") + (kTemplate + 1);
  const std::string withPattern = std::string(R"({"wave_pattern": [],)") + (kTemplate + 1);
  const struct {
    std::string templateText, pattern, fault;
  } cases[] = {
      {withVersion, kPattern, "\"wave_version\" comes from"},
      {withPattern, kPattern, "\"wave_pattern\" comes from"},
      {kTemplate, R"({"levels": []})", "not a JSON array of levels"},
      {kTemplate, "[[[", "not a JSON array of levels"},
      {"[1]", kPattern, "not a JSON object"},
  };
  for (const auto& c : cases) {
    const Step step = Write(dir, c.templateText, c.pattern);
    EXPECT_NE(step.code, 0) << c.fault;
    EXPECT_NE(step.output.find(c.fault), std::string::npos) << step.output;
    EXPECT_TRUE(step.config.empty()) << "nothing written for " << c.fault;
  }
}

}  // namespace
}  // namespace zorblast::server::test
