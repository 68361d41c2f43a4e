// The client's tests: a fresh engine in real-time delivery, a 5 s budget unless a test sets another, and
// no worker left running at the end.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/Engine.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/net/HttpClient.h"
#include "platform/services/Settings.h"

namespace testsupport {

class HttpClientFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::MainThreadDispatcher::SetDeterministic(false);
    engine::Settings::LoadFromText(R"({"server": {"timeoutSeconds": 5}})");
  }
  void TearDown() override {
    EXPECT_TRUE(engine::net::HttpClient::WaitIdle(10));
    engine::MainThreadDispatcher::SetDeterministic(false);
    engine::Engine::Reset();
    engine::Settings::LoadFromText("{}");
  }
  // Frames until the answer is in (bounded, so a lost answer fails instead of hanging).
  static void Await(const std::shared_ptr<engine::net::HttpRequest>& request) {
    for (int i = 0; i < 20000 && !request->isDone(); ++i) {
      engine::Engine::Tick(1.0 / 60);
      if (!request->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(request->isDone());
  }
};

}  // namespace testsupport
