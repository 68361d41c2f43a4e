// The localisation service (table format, fallback chain), the language chosen at start, and the packed
// tables: complete in every language, with every key the game asks for.
#include "support/ScopedEnv.h"
#include "platform/services/Localization.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "LocalizationFixture.h"
#include "costumes/CostumeInfoParser.h"
#include "data/GameProperty.h"
#include "data/LanguangeInfoParaser.h"
#include "data/Util.h"
#include "platform/core/Debug.h"
#include "platform/services/Application.h"
#include "platform/store/AssetBundle.h"
#include "platform/store/Resources.h"
#include "progression/UpgradeInfoParser.h"

namespace {
using engine::Localization;
using Kelvaran::GameProperty;
using Kelvaran::Util;

using testsupport::ScopedEnv;

// Adds a reader for the packed tables to the fixture's clean profile and reset service. Tests that
// use it look at a table's own content, while the others go through the service's lookup and
// current language.
class LocalizationTest : public LocalizationFixture {
 protected:
  // Parses the packed text directly, so the result holds the table's own entries without any
  // fallback to English. A missing asset is recorded as a failure and parsed as empty text,
  // because a fatal assertion cannot be used in a function that returns a value.
  static Localization::Table Packed(const std::string& code) {
    const std::string name = std::string(Localization::kTablePrefix) + code;
    auto text = engine::Resources::LoadText(name);
    EXPECT_TRUE(text) << name << " is not packed";
    return Localization::ParseTable(name, text.value_or(""));
  }
};

// Needs no fixture, since the parser gets its text from the case itself and no packed asset or
// profile is involved.
TEST(LocalizationTable, ReadsOneEntryPerLineAndReportsBrokenLines) {
  const struct {
    const char* csv;
    const char* key;
    // Without a value, the key must have no entry at all. Two rows keep their entry although they
    // report a problem: a repeated key, where the first text wins, and a wrong header, whose
    // following lines are still read.
    std::optional<std::string> text;
    size_t problems;
  } cases[] = {
      {"key,text\na,plain text", "a", "plain text", 0},
      {"key,text\na,with, commas", "a", "with, commas", 0},
      {"key,text\na,\"quoted, \"\"q\"\" \"", "a", "quoted, \"q\" ", 0},
      {"key,text\na,two\\nlines", "a", "two\nlines", 0},
      {"\xEF\xBB\xBFkey,text\r\na,crlf\r\n", "a", "crlf", 0},
      {"key,text\n\n  \na,after blank lines\n", "a", "after blank lines", 0},
      {"key,text\na,한국어 {0}", "a", "한국어 {0}", 0},
      {"key,text\na,first\na,second", "a", "first", 1},
      {"wrong,header\na,x", "a", "x", 1},
      {"key,text\nno comma", "no comma", std::nullopt, 1},
      {"key,text\n,no key", "", std::nullopt, 1},
      {"key,text\nbad key,x", "bad key", std::nullopt, 1},
      {"key,text\na,", "a", std::nullopt, 1},
      {"key,text\na,\"\"", "a", std::nullopt, 1},
      {"key,text\na,\"unclosed", "a", std::nullopt, 1},
      {"key,text\na,\"closed\" early", "a", std::nullopt, 1},
  };
  for (const auto& c : cases) {
    const auto table = Localization::ParseTable("lang_xx", c.csv);
    const auto it = table.texts.find(c.key);
    // An absent key is turned into an empty optional, so one comparison covers both a wrong text
    // and an entry that should not exist.
    EXPECT_EQ(it == table.texts.end() ? std::nullopt : std::optional<std::string>(it->second), c.text) << c.csv;
    EXPECT_EQ(table.problems.size(), c.problems) << c.csv;
  }
  const auto broken = Localization::ParseTable("lang_xx", "key,text\n\nbad key,x");
  ASSERT_EQ(broken.problems.size(), 1u);
  // Searching backwards from position 0 can only match at the very start, so this pins the prefix
  // and leaves the rest of the wording free.
  EXPECT_EQ(broken.problems[0].rfind("lang_xx line 3: ", 0), 0u) << broken.problems[0];
}

TEST_F(LocalizationTest, TextFallsBackToEnglishThenToTheKeyAndADevelopmentBuildLogsEachKeyOnce) {
  for (const bool development : {true, false}) {
    SCOPED_TRACE(development ? "development build" : "release build");
    engine::Application::SetDevelopmentBuildForTests(development);
    // The second pass must not inherit the tables of the first, nor the English it ended on.
    Localization::Reset();
    Localization::LoadTable("en", "key,text\nboth,Both\nonly_en,Only English");
    Localization::LoadTable("ko", "key,text\nboth,둘 다");
    Localization::SetCurrentLanguage("ko");
    EXPECT_EQ(Localization::currentLanguage(), "ko");

    // The log switch is global, so its former value is kept and put back once the lookups are
    // done. Logging has to be on in both passes, or the silence expected of a release build would
    // prove nothing.
    const bool logging = engine::Debug::IsLogEnabled();
    engine::Debug::SetLogEnabled(true);
    testing::internal::CaptureStderr();
    // Both missing keys are asked for twice, so a message repeated on each lookup would be counted
    // as 2 instead of 1.
    const std::vector<std::string> texts = {Localization::Text("both"), Localization::Text("only_en"),
                                            Localization::Text("only_en"), Localization::Text("nowhere"),
                                            Localization::Text("nowhere")};
    const std::string log = testing::internal::GetCapturedStderr();
    engine::Debug::SetLogEnabled(logging);
    EXPECT_EQ(texts, (std::vector<std::string>{"둘 다", "Only English", "Only English", "nowhere", "nowhere"}));
    // Counts the key with its quotes, as the message prints it, so a key that is part of other
    // text in the log does not count.
    const auto count = [&](const std::string& what) {
      size_t n = 0;
      for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
      return n;
    };
    const size_t expected = development ? 1 : 0;
    EXPECT_EQ(count("\"only_en\""), expected) << log;
    EXPECT_EQ(count("\"nowhere\""), expected) << log;
    EXPECT_EQ(count("\"both\""), 0u) << log;

    // Korean is current at this point, so ending on English shows that a code without a table
    // switches the language and is not just ignored.
    Localization::SetCurrentLanguage("tlh");
    EXPECT_EQ(Localization::currentLanguage(), "en");
    EXPECT_EQ(Localization::Text("both"), "Both");
  }
  // The build kind is state of Application, which the fixture's teardown does not reset, so it is
  // cleared here for the tests that follow.
  engine::Application::ResetForTests();
}

TEST_F(LocalizationTest, StartChoosesTheDeviceLanguageWhenSupportedAndNeverReplacesAStoredOne) {
  const struct {
    const char* stored;
    const char* device;  // the LANGUAGE variable
    // Kept apart from the language shown because the two can differ: with "xx" stored on a Korean
    // device, the profile keeps "xx" while English is shown, and the device's Korean is not used.
    const char* storedAfter;
    const char* shown;
  } cases[] = {
      {"", "ko_KR.UTF-8", "ko", "ko"},
      {"", "en_GB.UTF-8", "en", "en"},
      {"", "fr_FR.UTF-8", "en", "en"},  // a language without a table
      {"", "tlh", "en", "en"},          // a language the system cannot name
      {"ko", "en_US.UTF-8", "ko", "ko"},
      {"en", "ko_KR.UTF-8", "en", "en"},
      {"xx", "ko_KR.UTF-8", "xx", "en"},  // a stored language this build has no table for
  };
  for (const auto& c : cases) {
    ScopedEnv env{{"LANGUAGE", c.device}};
    GameProperty::Instance().SetLanguageCode(c.stored);
    // One call has three effects checked here: the returned code, the code left in the profile and
    // the service's current language. The service is not reset between cases, so each start must
    // also replace the language left by the case before.
    EXPECT_EQ(Util::ChooseLanguageAtStart(), c.shown) << c.stored << " on " << c.device;
    EXPECT_EQ(GameProperty::Instance().GetLanguageCode(), c.storedAfter) << c.stored << " on " << c.device;
    EXPECT_EQ(Localization::currentLanguage(), c.shown);
  }
}

TEST_F(LocalizationTest, PackedTablesAreCompleteInEveryLanguage) {
  const auto english = Packed("en");
  EXPECT_EQ(english.problems, std::vector<std::string>{});
  // Stops here because English is the reference for all that follows; with no entries, the loop
  // over its keys would pass without checking anything.
  ASSERT_FALSE(english.texts.empty());

  // The languages offered are the languages with a table, English and Korean at least.
  const auto& offered = Kelvaran::LanguangeInfoParaser::Instance().languageInfos;
  std::vector<std::pair<std::string, std::string>> titles;
  for (const auto& info : offered) titles.emplace_back(info.title, info.code);
  // Compares a list, so order and titles count too, and adding a language means extending this
  // line. The supported codes below are compared as sets, where order is free.
  EXPECT_EQ(titles, (std::vector<std::pair<std::string, std::string>>{{"English", "en"}, {"한국어", "ko"}}));
  std::set<std::string> codes;
  for (const auto& info : offered) codes.insert(info.code);
  const auto supported = Localization::SupportedLanguages();
  EXPECT_EQ(std::set<std::string>(supported.begin(), supported.end()), codes);

  const std::regex placeholder(R"(\{\d\})");
  // Gathers the distinct placeholders, so a translation may reorder or repeat them but not drop or
  // add one: "{0} of {1}" and "{1}: {0}" give the same set. The pattern takes a single digit, so
  // "{10}" would not be seen.
  const auto placeholders = [&](const std::string& text) {
    return std::set<std::string>(std::sregex_token_iterator(text.begin(), text.end(), placeholder),
                                 std::sregex_token_iterator());
  };
  for (const auto& code : codes) {
    if (code == "en") continue;
    const auto table = Packed(code);
    EXPECT_EQ(table.problems, std::vector<std::string>{}) << code;
    for (const auto& [key, text] : english.texts) {
      const auto it = table.texts.find(key);
      if (it == table.texts.end()) {
        ADD_FAILURE() << "\"" << key << "\" is missing in " << code;
      } else {
        EXPECT_EQ(placeholders(it->second), placeholders(text)) << key << " in " << code;
      }
    }
    // The reverse of the loop above; together they require the same keys in both tables.
    for (const auto& [key, text] : table.texts) EXPECT_TRUE(english.texts.contains(key)) << key << " only in " << code;
  }

  // Every key the game asks for: by name in the code, through its tables, in the screens' layouts and
  // in the tutorial's pages. (A text the code writes as a literal goes through no key; the screens'
  // tests in Korean catch those.)
  std::vector<std::string> asked = {
      "get_rubi_by_coupon", "get_coin_by_coupon", "get_both_by_coupon", "get_costume_and_rubi",
      "alread_used_coupon", "invalid_coupon",     "network_error_message", "watch_ads_message",
      "rank",               "best_score",         "total_score",
      "ui_title",           "ui_play",            "ui_continue",        "ui_rubies_amount",
      "ui_watch_ad",        "ui_no_thanks",       "ui_missions",        "ui_next",
      "ui_game_over",       "ui_play_again",      "ui_home",            "ui_new_record",
      "ui_language",        "ui_ok",              "ui_cancel",          "ui_got_it",
      "ui_on",              "ui_off",             "ui_profile_cannot_save", "ui_profile_read_only",
      "mission_remain_time", "mission_new_missions"};
  // A layout's literal text is a number or a sign, never words: words go through a key.
  const auto holdsWords = [](const std::string& text) {
    // Two ASCII letters side by side make a word, so "x10" passes and "OK" does not. Any byte from
    // 0x80 up also counts, which includes signs outside ASCII. The casts matter because isalpha is
    // undefined for negative char values.
    for (size_t i = 0; i < text.size(); ++i) {
      if (static_cast<unsigned char>(text[i]) >= 0x80) return true;  // a letter of another script
      if (i > 0 && std::isalpha(static_cast<unsigned char>(text[i])) && std::isalpha(static_cast<unsigned char>(text[i - 1])))
        return true;
    }
    return false;
  };
  size_t layoutKeys = 0;
  for (const auto& name : engine::Resources::Names(engine::Resources::kJson)) {
    if (!name.ends_with(".layout")) continue;
    const auto layout = nlohmann::json::parse(engine::Resources::LoadText(name).value_or("{}"));
    for (const auto& object : layout.value("objects", nlohmann::json::array())) {
      if (!object.contains("text")) continue;
      const auto& text = object["text"];
      if (text.contains("key")) {
        asked.push_back(text["key"].get<std::string>());
        ++layoutKeys;
      }
      // Checked even when the object has a key, so words cannot stay behind as a literal beside
      // it.
      const std::string value = text.value("value", "");
      EXPECT_FALSE(holdsWords(value)) << name << " " << object.value("name", "") << ": \"" << value << "\"";
    }
  }
  // Guards against a scan that finds nothing: if the layouts were not packed or their format
  // changed, the loop would add no keys and still pass.
  EXPECT_GT(layoutKeys, 20u) << "the layouts name their texts by key";
  const auto bundle = engine::AssetBundle::LoadFromFile(engine::Application::streamingAssetsPath() + "/newbundle");
  ASSERT_NE(bundle, nullptr);
  const auto tutorial = nlohmann::json::parse(bundle->LoadText("Panel - tutorial").value_or("{}"));
  // Also protects the loop below, since indexing a const JSON object with a key it lacks is
  // undefined behaviour.
  ASSERT_FALSE(tutorial.value("pages", nlohmann::json::array()).empty());
  for (const auto& page : tutorial["pages"]) {
    asked.push_back(page.value("title", ""));
    asked.push_back(page.value("text", ""));
  }
  const auto& costumes = Kelvaran::CostumeInfoParser::Instance().infoList;
  // Shows the whole costume table was read before its names are trusted as complete; a costume
  // added or removed changes this number.
  EXPECT_EQ(costumes.size(), 36u);
  for (const auto& costume : costumes) asked.push_back(costume.name_key);
  const auto& upgrades = Kelvaran::UpgradeInfoParser::Instance();
  for (const auto* track : {&upgrades.attackSpeedInfos, &upgrades.dexInfos, &upgrades.rageInfos})
    for (const auto& level : *track) asked.push_back(level.nameKey);
  // The notices of the profile store (app::ShowProfileProblem).
  for (const char* key : {"ui_profile_cannot_save", "ui_profile_read_only", "ui_profile_memory_only"})
    asked.push_back(key);
  // English alone is enough here, because the comparison above already holds every other table to
  // the same keys. Repeated keys in the list do no harm.
  for (const auto& key : asked) EXPECT_TRUE(english.texts.contains(key)) << key;
}

// The same two records are asked again after each switch, so a name fixed when its table was
// parsed would fail in the second language. No table is loaded by hand: choosing the code must be
// enough to reach the packed texts.
TEST_F(LocalizationTest, CostumeAndUpgradeNamesAreShownInTheCurrentLanguage) {
  const auto* starter = Kelvaran::CostumeInfoParser::Instance().GetCostumeInfoByID(10000);
  const auto* rage = Kelvaran::UpgradeInfoParser::Instance().GetInfosByType(Kelvaran::UpgradeInfo::RAGE).data();
  ASSERT_NE(starter, nullptr);
  ASSERT_NE(rage, nullptr);
  const struct {
    const char* code;
    const char* costume;
    const char* upgrade;
  } cases[] = {{"en", "Fresh Recruit", "Rage"}, {"ko", "신참 용사", "분노"}};
  for (const auto& c : cases) {
    Localization::SetCurrentLanguage(c.code);
    EXPECT_EQ(starter->Name(), c.costume);
    EXPECT_EQ(rage->Name(), c.upgrade);
  }
}

}  // namespace
