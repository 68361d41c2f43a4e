// Wave patterns: the validator's rules with the JSON path of each problem, whole rejection that keeps
// the pattern in force, an emitter that keeps walking, and the packed default pattern.
#include "BattleFixture.h"

#include "data/GameProperty.h"
#include "platform/store/Resources.h"

namespace battle_test {
namespace {

// JSON documents go through the validator, the parser and GameCenter::ApplyWavePattern, and the
// emitter then runs on whatever is in force. A document nests levels, types and spawn entries, so
// a problem's path reads /level/type/entry/field, and an empty path stands for the document as a
// whole. The pattern is held by the GameCenter singleton, and the emitter takes up a new one at
// game_->Restart(), so the battle tests apply, restart, clear the trace and then count spawns.
class Patterns : public BattleFixture {
 protected:
  // Game time passes with the arena kept empty, so nobody reaches the hero.
  void RunClearing(double seconds) {
    // The limit is on the game clock, not on a number of frames, so the time scale decides how
    // many frames this takes.
    const double until = engine::Time::timeAsDouble() + seconds;
    while (engine::Time::timeAsDouble() < until) {
      Frames(1);
      // Enemies vanish in the frame they appear, so callers read spawns from the trace, not from
      // the arena.
      game_->DestroyAllEnemy();
    }
  }
};

// One level with two types of one entry each: two enemies of kind 0, then two of kind 3.
const char* const kGood = R"([[[{"count": 2, "id": 0, "term": 0.5}], [{"count": 2, "id": 3, "term": 0.5}]]])";

TEST_F(Patterns, MalformedDocumentsAreRejectedWholeWithThePathOfTheProblem) {
  struct Case {
    const char* document;
    const char* path;  // of the first problem
  };
  // The rows work inwards from the document to single fields. Number types are strict: count must
  // be an integer, so 1.0 fails, and term must be a floating-point number, so 1 fails. 4294967296
  // is 2 to the 32nd and would wrap to 0 if it were narrowed to 32 bits before the check. In the
  // last row the first level is fine, and the empty second type of the second level gives /1/1.
  const Case cases[] = {
      {R"({"levels": []})", ""},
      {R"("waves")", ""},
      {R"([])", ""},
      {R"([[]])", "/0"},
      {R"([{"count": 1, "id": 0, "term": 1.0}])", "/0"},
      {R"([[[]]])", "/0/0"},
      {R"([[7]])", "/0/0"},
      {R"([[[1]]])", "/0/0/0"},
      {R"([[[{"id": 0, "term": 1.0}]]])", "/0/0/0/count"},
      {R"([[[{"count": 1, "term": 1.0}]]])", "/0/0/0/id"},
      {R"([[[{"count": 1, "id": 0}]]])", "/0/0/0/term"},
      {R"([[[{"count": 1.0, "id": 0, "term": 1.0}]]])", "/0/0/0/count"},
      {R"([[[{"count": "3", "id": 0, "term": 1.0}]]])", "/0/0/0/count"},
      {R"([[[{"count": -1, "id": 0, "term": 1.0}]]])", "/0/0/0/count"},
      {R"([[[{"count": 4294967296, "id": 0, "term": 1.0}]]])", "/0/0/0/count"},
      {R"([[[{"count": 1, "id": 6, "term": 1.0}]]])", "/0/0/0/id"},
      {R"([[[{"count": 1, "id": -1, "term": 1.0}]]])", "/0/0/0/id"},
      {R"([[[{"count": 1, "id": 0, "term": 1}]]])", "/0/0/0/term"},
      {R"([[[{"count": 1, "id": 0, "term": -0.5}]]])", "/0/0/0/term"},
      {R"([[[{"count": 1, "id": 0, "term": 1.0, "pre_delay": "1.0"}]]])", "/0/0/0/pre_delay"},
      {R"([[[{"count": 1, "id": 0, "term": 1.0, "post_delay": 2}]]])", "/0/0/0/post_delay"},
      {R"([[[{"count": 0, "id": 0, "term": 1.0}]]])", ""},  // walkable, but nobody ever comes
      {R"([[[{"count": 1, "id": 0, "term": 1.0}]], [[{"count": 1, "id": 0, "term": 1.0}], []]])", "/1/1"},
  };
  GameCenter& center = GameCenter::Instance();
  // A known pattern goes in first, so that each refusal has something to leave untouched.
  ASSERT_TRUE(center.ApplyWavePattern(nlohmann::json::parse(kGood), nullptr));
  const nlohmann::json inForce = center.wavePattern;
  for (const Case& c : cases) {
    const nlohmann::json document = nlohmann::json::parse(c.document);
    const auto problems = WavePattern::Validate(document);
    ASSERT_FALSE(problems.empty()) << c.document;
    EXPECT_EQ(problems[0].path, c.path) << c.document;
    std::string error;
    EXPECT_FALSE(center.ApplyWavePattern(document, &error)) << c.document;
    // The message names an empty path "(document)". Searching for the empty path itself would
    // match any text and prove nothing.
    EXPECT_NE(error.find(c.path[0] ? c.path : "(document)"), std::string::npos) << error;
    EXPECT_EQ(center.wavePattern, inForce) << c.document;
  }
}

TEST_F(Patterns, EveryProblemIsListedAndOptionalOrUnknownKeysPass) {
  // The first entry has two faults, an id out of range and an integer term, and both are listed in
  // that order. The unknown "speed" key adds none, and the empty second type adds /0/1, so
  // validation carries on after a problem.
  const auto problems = WavePattern::Validate(nlohmann::json::parse(
      R"([[[{"count": 1, "id": 9, "term": 1}, {"count": 2, "id": 1, "term": 0.5, "speed": "fast"}], []]])"));
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].path, "/0/0/0/id");
  EXPECT_EQ(problems[1].path, "/0/0/0/term");
  EXPECT_EQ(problems[2].path, "/0/1");

  const auto pattern = WavePattern::Parse(nlohmann::json::parse(
      R"([[[{"count": 2, "id": 5, "term": 0.5, "pre_delay": 0.25, "post_delay": 1.5, "note": "x"}]]])"));
  ASSERT_TRUE(pattern);
  const WavePattern::SubType& s = pattern->levels[0][0][0];
  EXPECT_EQ(s.count, 2);
  EXPECT_EQ(s.id, 5);
  EXPECT_DOUBLE_EQ(s.term, 0.5);
  EXPECT_DOUBLE_EQ(s.preDelay, 0.25);
  EXPECT_DOUBLE_EQ(s.postDelay, 1.5);
  // A delay that is left out parses as zero.
  EXPECT_DOUBLE_EQ(WavePattern::Parse(nlohmann::json::parse(kGood))->levels[0][0][0].preDelay, 0.0);
}

TEST_F(Patterns, ARejectedPatternNeverStallsTheEmitter) {
  MakeBattle();
  ASSERT_TRUE(GameCenter::Instance().ApplyWavePattern(nlohmann::json::parse(kGood), nullptr));
  game_->Restart();
  const char* broken[] = {R"([])", R"([[[{"count": 1, "id": 17, "term": 1.0}]]])", R"({"a": 1})", R"([[[]]])"};
  for (const char* document : broken) {
    EXPECT_FALSE(GameCenter::Instance().ApplyWavePattern(nlohmann::json::parse(document), nullptr));
    // The restart makes the emitter read the pattern again, so a refused document that had been
    // stored after all would show up in the spawns below.
    game_->Restart();
    TraceLines().clear();
    RunClearing(8.0);
    const auto spawns = Events("spawn");
    // Each type of the good pattern holds two enemies, so a third spawn shows the emitter got past
    // the end of a type.
    ASSERT_GE(spawns.size(), 3u) << document;
    for (const auto& spawn : spawns) {
      const int kind = spawn["kind"];
      EXPECT_TRUE(kind == 0 || kind == 3) << document;  // still the good pattern's enemies
    }
  }
  // A valid pattern that arrives mid-run waits for the next restart.
  ASSERT_TRUE(GameCenter::Instance().ApplyWavePattern(
      nlohmann::json::parse(R"([[[{"count": 9, "id": 5, "term": 0.2}]]])"), nullptr));
  // Clearing here leaves only spawns made after the new pattern was accepted; the running emitter
  // must still follow the old one.
  TraceLines().clear();
  RunClearing(3.0);
  for (const auto& spawn : Events("spawn")) EXPECT_NE(spawn["kind"], 5);
  game_->Restart();
  TraceLines().clear();
  RunClearing(3.0);
  // Without this check the loop below would pass on an empty list.
  ASSERT_FALSE(Events("spawn").empty());
  for (const auto& spawn : Events("spawn")) EXPECT_EQ(spawn["kind"], 5);
}

TEST_F(Patterns, FiniteButAbsurdValuesAreOutOfRangeOnEveryPath) {
  // {"count": c, "id": 0, "term": t, ...} with one field pushed out of its range.
  const auto one = [](const std::string& fields) { return "[[[{\"id\": 0, " + fields + "}]]]"; };
  // Every level is valid by itself, so the only problem is how many there are, and it is reported
  // on the document as a whole.
  const std::string levels101 = [] {
    std::string text = "[";
    for (int i = 0; i < 101; ++i) text += std::string(i ? "," : "") + R"([[{"count": 1, "id": 0, "term": 1.0}]])";
    return text + "]";
  }();
  // The fractional and off-by-one rows sit just past the limits accepted at the end of the test:
  // 30.5 against 30.0 for term, 60.25 against 60.0 for the delays, 1001 against 1000 for count.
  const struct {
    std::string document;
    const char* path;
  } rejected[] = {
      {one(R"("count": 1, "term": 1e300)"), "/0/0/0/term"},
      {one(R"("count": 1, "term": 30.5)"), "/0/0/0/term"},
      {one(R"("count": 1, "term": 1.0, "pre_delay": 1e300)"), "/0/0/0/pre_delay"},
      {one(R"("count": 1, "term": 1.0, "post_delay": 60.25)"), "/0/0/0/post_delay"},
      {one(R"("count": 2147483647, "term": 1.0)"), "/0/0/0/count"},
      {one(R"("count": 1001, "term": 1.0)"), "/0/0/0/count"},
      {levels101, ""},
  };
  GameCenter& center = GameCenter::Instance();
  // The good pattern is applied again in every round because Initialize() at the end of the round
  // before left the packed one in force.
  for (const auto& c : rejected) {
    const auto problems = WavePattern::Validate(nlohmann::json::parse(c.document));
    // The cut at 80 characters keeps the 101-level document from flooding the failure message.
    ASSERT_FALSE(problems.empty()) << c.document.substr(0, 80);
    EXPECT_EQ(problems[0].path, c.path) << c.document.substr(0, 80);
    // Served: refused, the pattern in force stays.
    ASSERT_TRUE(center.ApplyWavePattern(nlohmann::json::parse(kGood), nullptr));
    EXPECT_FALSE(center.ApplyWavePattern(nlohmann::json::parse(c.document), nullptr));
    EXPECT_EQ(center.wavePattern, nlohmann::json::parse(kGood));
    // Stored: the profile's copy is passed over for the packed pattern.
    GameProperty::Instance().SetWavePattern(c.document);
    // Initialize() reads the stored text just written and must put it through the same range
    // checks as a served document.
    center.Initialize();
    EXPECT_EQ(center.wavePattern, nlohmann::json::parse(*engine::Resources::LoadText("waveInfo")));
  }
  GameProperty::Instance().SetWavePattern("");
  // The bounds themselves are valid.
  EXPECT_TRUE(WavePattern::Validate(nlohmann::json::parse(
                  one(R"("count": 1000, "term": 30.0, "pre_delay": 60.0, "post_delay": 0.0)"))).empty());
}

// Checks the shipped data rather than the code: an edit to waveInfo that breaks a rule, drops a
// kind or thins out a level fails here.
TEST_F(Patterns, ThePackedPatternIsAValidRampOfEveryKind) {
  const auto text = engine::Resources::LoadText("waveInfo");
  ASSERT_TRUE(text);
  const nlohmann::json document = nlohmann::json::parse(*text);
  const auto problems = WavePattern::Validate(document);
  EXPECT_TRUE(problems.empty()) << WavePattern::Describe(problems);
  const auto pattern = WavePattern::Parse(document);
  ASSERT_TRUE(pattern);
  EXPECT_GE(pattern->levels.size(), 6u);
  // Indexed by spawn id, so every id in the pattern has to lie between 0 and KIND_COUNT - 1.
  bool kinds[WavePattern::KIND_COUNT] = {};
  for (const auto& level : pattern->levels) {
    EXPECT_GE(level.size(), 2u) << "several types per level";
    for (const auto& type : level)
      for (const auto& s : type) kinds[s.id] = true;
  }
  for (int id = 0; id < WavePattern::KIND_COUNT; ++id) EXPECT_TRUE(kinds[id]) << id;
}

}  // namespace
}  // namespace battle_test
