// A headless run that pays for its second chance: the ruby lines of the trace add up, from the balance
// the profile was given, to the balance the profile holds after the game has quit.
#include <gtest/gtest.h>

#include "data/GameProperty.h"
#include "platform/services/Application.h"
#include "platform/store/PlayerPrefs.h"
#include "support/RunBinary.h"

namespace {
using Kelvaran::GameProperty;
using testsupport::ReadTrace;
using testsupport::RunBinary;
using testsupport::TempDir;

constexpr int kGiven = 500;

// The profile of that data folder, read or written through GameProperty as the game does.
template <class Fn>
auto WithProfile(const std::filesystem::path& dataDir, Fn&& fn) {
  engine::PlayerPrefs::Close();
  engine::Application::SetPersistentDataPath(dataDir.string());
  auto result = fn(GameProperty::Instance());
  engine::PlayerPrefs::Save();
  engine::PlayerPrefs::Close();
  return result;
}

TEST(RubyLedgerScenario, APaidRetryIsTracedAndTheLastBalanceIsWhatTheProfileKeeps) {
  TempDir dir("ruby-ledger");
  const auto dataDir = dir.path() / "data";
  std::filesystem::create_directories(dataDir);
  ASSERT_EQ(WithProfile(dataDir, [](GameProperty& gp) {
              gp.SetRubi(kGiven);
              return gp.GetRubi();
            }),
            kGiven);

  const auto trace = dir.path() / "trace.jsonl";
  // A middling bot, so the run reaches its second chance well within the time whatever the pattern's
  // balance (the default bot's first run can outlast it).
  const auto r = RunBinary("zorblast-game", "--headless --server none --seed 2 --autoplay --runs 1 --retry rubies "
                                            "--bot-skill 0.5 --seconds 240 --data-dir " + dataDir.string() + " --trace " +
                                                trace.string());
  ASSERT_EQ(r.code, 0) << r.output;

  std::vector<nlohmann::json> rubies;
  int retryOffers = 0;
  for (const auto& e : ReadTrace(trace)) {
    if (e["event"] == "rubi") rubies.push_back(e);
    if (e["event"] == "retry_offer") ++retryOffers;
  }
  ASSERT_EQ(retryOffers, 1) << "the run reached its second chance";
  ASSERT_FALSE(rubies.empty());
  // Each line moves the balance of the one before by its delta, starting from what the profile held.
  int balance = kGiven;
  int retries = 0;
  for (const auto& e : rubies) {
    EXPECT_EQ(e["balance"].get<long long>(), balance + e["delta"].get<long long>()) << e.dump();
    balance = e["balance"];
    const std::string reason = e["reason"];
    // Missions completed by the run pay too.
    EXPECT_TRUE(reason == "drop" || reason == "retry" || reason == "mission") << e.dump();
    if (reason == "retry") {
      ++retries;
      EXPECT_EQ(e["delta"], -50);
    }
  }
  EXPECT_EQ(retries, 1) << "the bot paid for the second chance";
  EXPECT_EQ(WithProfile(dataDir, [](GameProperty& gp) { return gp.GetRubi(); }), rubies.back()["balance"].get<int>());
}

}  // namespace
