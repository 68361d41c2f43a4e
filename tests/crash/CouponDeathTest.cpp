// A coupon the server has paid while the game died before crediting it: the headless game types a code,
// and the server, as the request reaches it, records the redemption and kills the game (SIGKILL) before
// it answers. The next launch on the same folder asks again with the same code and install id, gets
// the first answer and credits it once; the launch after that has nothing left to ask.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "LaunchGame.h"
#include "costumes/ItemManager.h"
#include "data/GameProperty.h"
#include "platform/services/Application.h"
#include "platform/store/PlayerPrefs.h"
#include "startup/InstallId.h"
#include "support/LoopbackServer.h"
#include "support/RunBinary.h"

namespace {
namespace fs = std::filesystem;
using Kelvaran::GameProperty;

constexpr int kGiven = 100;
constexpr int kCouponRubies = 250;
constexpr int kCouponCostume = 10001;
constexpr const char* kCode = "DIED-BEFORE-CREDIT";

struct Profile {
  int rubi = 0;
  std::string pending, install;
  bool costumeOpen = false;
  int costumeWorn = 0;
};
// The profile as the next launch finds it.
Profile Read(const fs::path& data) {
  engine::Application::SetPersistentDataPath(data.string());
  GameProperty& profile = GameProperty::Instance();
  Kelvaran::ItemManager::Instance().Initialize();
  Profile p{profile.GetRubi(), profile.GetPendingCoupon(), profile.GetInstallID(),
            Kelvaran::ItemManager::Instance().ContainOpenItem(kCouponCostume), profile.GetCostumeID()};
  engine::PlayerPrefs::Close();
  return p;
}

std::vector<nlohmann::json> Events(const fs::path& trace, const std::string& name) {
  std::vector<nlohmann::json> out;
  for (const auto& e : testsupport::ReadTrace(trace))
    if (e.value("event", "") == name) out.push_back(e);
  return out;
}

TEST(CouponDeath, ACouponPaidWhileTheGameDiedIsCreditedOnceAtTheNextStart) {
  testsupport::TempDir dir("coupon-death");
  const fs::path data = dir.path() / "data";
  fs::create_directories(data);
  engine::Application::SetPersistentDataPath(data.string());
  GameProperty::Instance().SetRubi(kGiven);
  engine::PlayerPrefs::Close();

  struct Asked {
    std::string coupon, install;
  };
  std::mutex mutex;
  std::vector<Asked> asked;
  std::atomic<pid_t> game = 0;
  testsupport::LoopbackServer loop;
  loop.server().Get("/config", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
  loop.server().Get("/verifyCoupon", [&](const httplib::Request& q, httplib::Response& r) {
    bool first = false;
    {
      std::lock_guard lock(mutex);
      asked.push_back({q.get_param_value("coupon"), q.get_param_value("install")});
      first = asked.size() == 1;
    }
    // Redeemed here; the game dies before the answer reaches it.
    if (first && game > 0) ::kill(game, SIGKILL);
    r.set_content(nlohmann::json{{"result", "success"}, {"rubi", kCouponRubies}, {"costume_id", kCouponCostume}}.dump(),
                  "application/json");
  });
  loop.Start();
  auto common = [&](const std::string& name) {
    const fs::path script = dir.path() / (name + ".txt");
    return std::vector<std::string>{"--headless", "--ads-fill", "0", "--server", loop.base(), "--data-dir",
                                    data.string(), "--trace", (dir.path() / (name + ".jsonl")).string(), "--script",
                                    script.string()};
  };

  // The code typed in the settings; the game is killed while it waits for the answer.
  std::ofstream(dir.path() / "typed.txt") << "1.0 button TapToStartButton\n"
                                             "2.5 button SettingButton\n"
                                             "3.0 button CouponButton\n"
                                             "3.5 type CouponInputField "
                                          << kCode << "\n3.7 button CouponSubmitButton\n";
  std::vector<std::string> args = common("typed");
  args.insert(args.end(), {"--seconds", "30"});
  game = crash_test::LaunchGame(args, (dir.path() / "typed-output.txt").string());
  ASSERT_GT(game.load(), 0);
  int status = 0;
  ::waitpid(game, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the game was to die at the request; it ended with status " << status << ": "
      << testsupport::Slurp(dir.path() / "typed-output.txt");
  const Profile died = Read(data);
  EXPECT_EQ(died.rubi, kGiven);
  EXPECT_FALSE(died.costumeOpen);
  EXPECT_EQ(died.pending, kCode);
  EXPECT_TRUE(Kelvaran::InstallId::IsWellFormed(died.install)) << died.install;

  // The next start: the code is asked again once the main screen is up; its alert is confirmed.
  std::ofstream(dir.path() / "next.txt") << "1.0 button TapToStartButton\n"
                                            "2.0 wait AlertOkButton\n"
                                            "2.5 button AlertOkButton\n";
  args = common("next");
  const auto quote = [](const std::vector<std::string>& words) {
    std::string line;
    for (const auto& w : words) line += "'" + w + "' ";
    return line;
  };
  auto next = testsupport::RunBinary("zorblast-game", quote(args) + "--seconds 10");
  ASSERT_EQ(next.code, 0) << next.output;
  {
    std::lock_guard lock(mutex);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].coupon, kCode);
    EXPECT_EQ(asked[1].install, died.install);
  }
  const auto coupons = Events(dir.path() / "next.jsonl", "coupon");
  ASSERT_EQ(coupons.size(), 1u);
  EXPECT_EQ(coupons[0]["result"], "success");
  EXPECT_EQ(coupons[0]["costume"], kCouponCostume);
  const Profile credited = Read(data);
  EXPECT_EQ(credited.rubi, kGiven + kCouponRubies);
  EXPECT_TRUE(credited.costumeOpen);
  EXPECT_EQ(credited.costumeWorn, kCouponCostume);
  EXPECT_EQ(credited.pending, "");

  // The start after that asks nothing and pays nothing.
  std::ofstream(dir.path() / "after.txt") << "1.0 button TapToStartButton\n";
  args = common("after");
  const auto after = testsupport::RunBinary("zorblast-game", quote(args) + "--seconds 10");
  ASSERT_EQ(after.code, 0) << after.output;
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(asked.size(), 2u);
  }
  EXPECT_TRUE(Events(dir.path() / "after.jsonl", "coupon").empty());
  EXPECT_EQ(Read(data).rubi, kGiven + kCouponRubies);
}

}  // namespace
