// The real game, headless, against the real service on a free loopback port: the configuration it
// serves is applied, and a coupon typed in the settings pays once and is "used" the second time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

#include "ServerTestSupport.h"

namespace zorblast::server::test {
namespace {

using nlohmann::json;

std::vector<json> Events(const std::string& tracePath, const std::string& name) {
  std::vector<json> out;
  std::istringstream lines(ReadFile(tracePath));
  for (std::string line; std::getline(lines, line);) {
    json e = json::parse(line, nullptr, false);
    if (!e.is_discarded() && e.value("event", "") == name) out.push_back(e);
  }
  return out;
}

TEST(GameAgainstServer, TheServedConfigurationIsAppliedAndACouponPaysOnce) {
  RunningService service;
  service.Add(MakeCoupon("E2E-ONE", 120));
  TempDir dir;
  // The settings' coupon entry, twice with the same code; each answer's alert is confirmed.
  WriteFile(dir / "coupon.txt",
            "1.0 button TapToStartButton\n"
            "2.5 button SettingButton\n"
            "3.0 button CouponButton\n"
            "3.5 type CouponInputField E2E-ONE\n"
            "3.7 button CouponSubmitButton\n"
            "4.0 wait AlertOkButton\n"
            "4.5 button AlertOkButton\n"
            "5.0 button SettingButton\n"
            "5.5 button CouponButton\n"
            "6.0 type CouponInputField E2E-ONE\n"
            "6.2 button CouponSubmitButton\n"
            "6.5 wait AlertOkButton\n"
            "7.0 button AlertOkButton\n");
  const std::string game = std::string(ZORBLAST_BINARY_DIR) + "/bin/zorblast-game";
  const std::string command = "'" + game + "' --headless --seconds 12 --data-dir '" + (dir / "profile") +
                              "' --server http://127.0.0.1:" + std::to_string(service.port()) + " --script '" +
                              (dir / "coupon.txt") + "' --trace '" + (dir / "trace.jsonl") + "' > '" +
                              (dir / "out.txt") + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(dir / "out.txt");

  const auto config = Events(dir / "trace.jsonl", "config");
  ASSERT_EQ(config.size(), 1u);
  EXPECT_EQ(config[0].value("result", ""), "applied");
  EXPECT_EQ(config[0].value("wave_version", int64_t(-1)), json::parse(ReadFile(ShippedConfig()))["wave_version"]);
  EXPECT_TRUE(config[0]["stopped_at"].is_null()) << config[0].dump();

  const auto coupons = Events(dir / "trace.jsonl", "coupon");
  ASSERT_EQ(coupons.size(), 2u) << ReadFile(dir / "trace.jsonl");
  EXPECT_EQ(coupons[0].value("result", ""), "success");
  EXPECT_EQ(coupons[0].value("rubi", 0), 120);
  EXPECT_EQ(coupons[1].value("result", ""), "used_coupon");
  // The served clock also lets the attendance calendar pay its first day; the coupon pays once.
  int couponPayments = 0;
  for (const json& e : Events(dir / "trace.jsonl", "rubi"))
    if (e.value("reason", "") == "coupon") {
      ++couponPayments;
      EXPECT_EQ(e.value("delta", 0), 120);
    }
  EXPECT_EQ(couponPayments, 1);
}

// The balance tool studies the pattern the service serves, fetched as the game fetches it.
TEST(GameAgainstServer, TheBalanceToolStudiesTheServedPattern) {
  RunningService service;
  TempDir dir;
  const std::string sim = std::string(ZORBLAST_BINARY_DIR) + "/bin/zorblast-sim";
  const std::string command = "'" + sim + "' --server http://127.0.0.1:" + std::to_string(service.port()) +
                              " --runs 2 --skill 0.5 --jobs 1 --cap 20 --out '" + (dir / "out") + "' > '" +
                              (dir / "sim.txt") + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(dir / "sim.txt");
  const json report = json::parse(ReadFile(dir / "out/report.json"));
  EXPECT_NE(report.dump().find("served by http://127.0.0.1:"), std::string::npos);
}

}  // namespace
}  // namespace zorblast::server::test
