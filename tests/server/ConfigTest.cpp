// The configuration document: the checks at load time (with the game's own reading rules) and the
// /config answers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ConfigDocument.h"
#include "battle/WavePattern.h"
#include "ServerTestSupport.h"

namespace zorblast::server::test {
namespace {

using nlohmann::json;

// Each call reads and parses the file again, so a test may change its copy without affecting
// another test.
json Shipped() { return json::parse(ReadFile(ShippedConfig())); }
// The version is taken from the shipped file, not written out here, so raising wave_version does
// not break the queries built from it.
std::string ShippedVersion() { return std::to_string(Shipped()["wave_version"].get<int64_t>()); }

TEST(ConfigDocument, TheShippedDocumentIsValidAndServesThePackedPattern) {
  std::string error;
  auto doc = ConfigDocument::Load(ShippedConfig(), &error);
  ASSERT_TRUE(doc) << error;
  // Both sides are compared as parsed JSON, so layout and key order may differ between the two
  // files while the values may not.
  EXPECT_EQ(Shipped()["wave_pattern"], json::parse(ReadFile(SourcePath("assets/waveInfo.json"))));
}

// Each case changes one key of a fresh copy of the shipped document. The test above shows that
// document loads, so a refusal can only come from the changed key.
TEST(ConfigDocument, RefusesWhatTheGameWouldNotReadAndNamesTheFault) {
  struct Case {
    const char* pointer;
    json value;  // null: remove the key
    const char* fault;
  };
  // The values are parsed from text because the parser keeps 1 as an integer and 1.0 as a real,
  // and several cases turn on that alone: [1, 1, 1] has the right length for emit_delays but the
  // wrong number type. 4294967296 is 2^32, one more than an unsigned 32-bit integer can hold.
  const std::vector<Case> cases = {
      {"/emit_delays", json::parse("[1, 1, 1]"), "/emit_delays"},
      {"/emit_delays", json::parse("[1.0, 1.0]"), "/emit_delays"},
      {"/emit_delays", json::parse("[1.0, -1.0, 1.0]"), "/emit_delays"},
      {"/wave_delay_weight", json::parse("1"), "/wave_delay_weight"},
      {"/wave_delay_weight", nullptr, "/wave_delay_weight"},
      {"/rubi_drop_ratio", json::parse("15.0"), "/rubi_drop_ratio"},
      {"/rubi_drop_ratio", json::parse("4294967296"), "/rubi_drop_ratio"},
      {"/interstitial_period", nullptr, "/interstitial_period"},
      {"/interstitial_period", json::parse("3"), "/interstitial_period"},
      {"/interstitial_period", json::parse("[3.0]"), "/interstitial_period"},
      {"/interstitial_delay", json::parse("[2.0, 1.0]"), "/interstitial_delay"},
      {"/interstitial_delay", json::parse("[0, 1]"), "/interstitial_delay"},
      {"/interstitial_reward_gap", json::parse("60.0"), "/interstitial_reward_gap"},
      {"/interstitial_reward_gap", json::parse("-1"), "/interstitial_reward_gap"},
      {"/disableAllAds", json::parse("\"no\""), "/disableAllAds"},
      {"/wave_version", json::parse("\"1\""), "/wave_version"},
      {"/wave_version", nullptr, "/wave_version"},
      {"/wave_pattern", nullptr, "/wave_pattern"},
      {"/wave_pattern", json::parse("[]"), "/wave_pattern"},
      {"/wave_pattern/0/0/0/term", json::parse("1"), "/wave_pattern/0/0/0/term"},
      {"/wave_pattern/1/0", json::parse("[]"), "/wave_pattern/1/0"},
      {"/wave_pattern/0/0/0/id", json::parse("6"), "/wave_pattern/0/0/0/id"},
      {"/timestamp", json::parse("5"), "/timestamp"},
  };
  for (const Case& c : cases) {
    json doc = Shipped();
    const json::json_pointer at(c.pointer);
    // Null marks a removal, so this table cannot express a key whose value is a literal null. For
    // "/wave_delay_weight" the parent pointer is the root and back() is the key to erase.
    if (c.value.is_null())
      doc[at.parent_pointer()].erase(at.back());
    else
      doc[at] = c.value;
    std::string error;
    // dump() writes a whole-valued real with its fraction, so 15.0 reaches the loader as a real
    // and not as 15.
    EXPECT_FALSE(ConfigDocument::FromText(doc.dump(), &error)) << c.pointer << " = " << c.value;
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.pointer << ": " << error;
  }
  std::string error;
  // This is valid JSON, but its top level is an array and not an object.
  EXPECT_FALSE(ConfigDocument::FromText("[]", &error));
  // A syntax fault is told with its place in the file.
  EXPECT_FALSE(ConfigDocument::FromText("{\n  \"wave_version\": 1,\n  \"emit_delays\": [1.0,]\n}", &error));
  // Column 23 is the closing bracket after the stray comma: the array opens at column 18, 1.0
  // fills 19 to 21 and the comma is at 22. rfind with position 0 tests for a prefix, so the
  // parser's own wording may follow.
  EXPECT_EQ(error.rfind("not valid JSON at line 3, column 23: ", 0), 0u) << error;
}

TEST(ConfigDocument, AnEmptyInterstitialPeriodIsServedAsIs) {
  // The game then never finds an interstitial due.
  json doc = Shipped();
  // An empty array is accepted, whereas the table above has a missing period refused.
  doc["interstitial_period"] = json::array();
  std::string error;
  auto loaded = ConfigDocument::FromText(doc.dump(), &error);
  ASSERT_TRUE(loaded) << error;
  for (const std::optional<int64_t> client : {std::optional<int64_t>(0), std::optional<int64_t>(1)})
    EXPECT_EQ(json::parse(loaded->Render(client, 5))["interstitial_period"], json::array());
}

TEST(ConfigService, ThePatternIsSentOnlyToAClientWithAnotherVersion) {
  RunningService s;
  s.clock = 1'234'567'890;
  auto cli = s.Client(contract::ConfigRequest::kAgent);
  const json shipped = Shipped();
  // One above the shipped version shows that any difference brings the pattern, not just an older
  // client.
  const std::string other = std::to_string(shipped["wave_version"].get<int64_t>() + 1);
  for (const std::string& query :
       std::vector<std::string>{"?wave_ver=0", "?wave_ver=" + other, "?wave_ver=-1", "?wave_ver=abc", "?wave_ver=", ""}) {
    auto res = cli.Get("/config" + query);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    // The whole body is compared, so a lost or an extra key fails too; the timestamp is the one
    // value the service fills in.
    json expected = shipped;
    expected["timestamp"] = 1'234'567'890;
    EXPECT_EQ(json::parse(res->body), expected) << query;
  }
  auto same = cli.Get("/config?wave_ver=" + ShippedVersion());
  ASSERT_TRUE(same);
  const json body = json::parse(same->body);
  EXPECT_FALSE(body.contains("wave_pattern"));
  EXPECT_FALSE(body.contains("wave_version"));
  EXPECT_EQ(body["timestamp"], 1'234'567'890);
  EXPECT_EQ(body["rubi_drop_ratio"], 15);
  // The clock is read per answer.
  s.clock = 1'234'567'999;
  EXPECT_EQ(json::parse(cli.Get("/config?wave_ver=" + ShippedVersion())->body)["timestamp"], 1'234'567'999);
}

TEST(ConfigService, RealsAreWrittenWithAFraction) {
  RunningService s;
  auto res = s.Client(contract::ConfigRequest::kAgent).Get("/config?wave_ver=0");
  // The raw text is searched because parsed JSON treats 1 and 1.0 as equal, which would hide the
  // fault.
  ASSERT_TRUE(res);
  // Whole-valued reals are the ones a careless writer turns into integers.
  EXPECT_NE(res->body.find(R"("emit_delays":[0.8,1.0,0.1])"), std::string::npos) << res->body;
  EXPECT_NE(res->body.find(R"("interstitial_delay":[0.0,1.0])"), std::string::npos) << res->body;
  EXPECT_NE(res->body.find(R"("term":1.0)"), std::string::npos);
  const json body = json::parse(res->body);
  EXPECT_TRUE(body["wave_delay_weight"].is_number_float());
  EXPECT_TRUE(body["timestamp"].is_number_integer());
  EXPECT_TRUE(body["wave_version"].is_number_integer());
  // An empty result from Validate means that no fault was found in the pattern as served.
  EXPECT_TRUE(Kelvaran::WavePattern::Validate(body["wave_pattern"]).empty());
}

TEST(ConfigService, ASwappedDocumentIsServedFromTheNextRequest) {
  RunningService s;
  json next = Shipped();
  // This must differ from the shipped version: the same query has to match before the swap and
  // miss after it. If the shipped file ever reaches 2, change this number.
  next["wave_version"] = 2;
  next["rubi_drop_ratio"] = 40;
  std::string error;
  auto doc = ConfigDocument::FromText(next.dump(), &error);
  ASSERT_TRUE(doc) << error;
  auto cli = s.Client(contract::ConfigRequest::kAgent);
  const std::string query = "/config?wave_ver=" + ShippedVersion();
  EXPECT_FALSE(json::parse(cli.Get(query)->body).contains("wave_pattern"));
  s.service->SetConfig(doc);
  const json body = json::parse(cli.Get(query)->body);
  EXPECT_EQ(body["wave_version"], 2);
  EXPECT_EQ(body["rubi_drop_ratio"], 40);
}

TEST(Health, AnswersWithoutAnAgent) {
  RunningService s;
  // Unlike /config and /verifyCoupon, this path answers whatever agent the client sends.
  auto res = s.Client("anything").Get("/health");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, R"({"status":"ok"})");
}

}  // namespace
}  // namespace zorblast::server::test
