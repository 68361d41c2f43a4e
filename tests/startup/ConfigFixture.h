// A fresh engine and profile per test, the tunables back at their defaults, trace events collected, and
// a loopback server whose answers the test sets.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/GameCenter.h"
#include "costumes/ProfileFixture.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Trace.h"
#include "platform/net/HttpClient.h"
#include "platform/services/Settings.h"
#include "startup/InterstitialPeriods.h"
#include "startup/ServerClock.h"
#include "support/LoopbackServer.h"

namespace zorblast_test {

// The function-local static is one list for the whole process, reachable from a listener lambda
// that captures nothing. It outlives each test, so SetUp empties it before collecting.
inline std::vector<nlohmann::json>& ConfigTrace() {
  static std::vector<nlohmann::json> lines;
  return lines;
}

class ConfigFixture : public ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    engine::MainThreadDispatcher::SetDeterministic(false);
    engine::Settings::LoadFromText(R"({"server": {"timeoutSeconds": 5}})");
    ResetTunables();
    ConfigTrace().clear();
    engine::Trace::SetListener([](const nlohmann::json& line) { ConfigTrace().push_back(line); });
  }
  void TearDown() override {
    // Requests settle while the listener and the profile still exist. A timeout fails the test,
    // but EXPECT lets the rest of the teardown run.
    EXPECT_TRUE(engine::net::HttpClient::WaitIdle(10));
    engine::Trace::SetListener(nullptr);
    engine::Settings::LoadFromText("{}");
    ProfileFixture::TearDown();
  }
  // The values a process starts with.
  static void ResetTunables() {
    // These singletons keep their values from test to test, so each one is written back by hand.
    Kelvaran::GameCenter& c = Kelvaran::GameCenter::Instance();
    c.wavePattern = Kelvaran::GameCenter::FallbackPattern();
    c.waveDelayWeight = 0.2f;
    c.rubiDropProbability = 15;
    c.delayChangeSubType = 0.8f;
    c.delayChangeLV = 1.0f;
    c.delayBomber = 0.1f;
    auto& ads = Kelvaran::InterstitialPeriods::Instance();
    ads.interstitialADPeriods = {3};
    ads.minInterstitialDelay = 0.0;
    ads.maxInterstitialDelay = 1.0;
    ads.interstitialRewardGap = Kelvaran::InterstitialPeriods::DEFAULT_REWARD_GAP;
    Kelvaran::ServerClock::Instance().currentUTCTimeStamp = 0;
  }
  // Frames (with a breath for the worker) until done() holds; bounded.
  template <class Done>
  static bool FramesUntil(Done done) {
    // done() runs more than once per pass, so it must tolerate repeated calls. The cap of 20000
    // ticks at 1/60 s is about 333 s of game time; past it the result is false.
    for (int i = 0; i < 20000 && !done(); ++i) {
      engine::Engine::Tick(1.0 / 60);
      if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  static std::vector<nlohmann::json> Events(const std::string& name) {
    std::vector<nlohmann::json> out;
    // A line without an "event" key reads as "" and matches no real name.
    for (const auto& line : ConfigTrace())
      if (line.value("event", "") == name) out.push_back(line);
    return out;
  }

  // Not started here: CouponTest registers its handlers, calls Start() and then points
  // server.baseUrl at base().
  testsupport::LoopbackServer loop;
};

}  // namespace zorblast_test
