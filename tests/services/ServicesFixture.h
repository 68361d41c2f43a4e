// Shared fixture of the services tests: a fresh engine, deterministic dispatch and an empty data folder
// per test, and a reader for the analytics log.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Application.h"
#include "support/ProcessState.h"

namespace services_test {

class ServicesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    engine::MainThreadDispatcher::SetDeterministic(true);
    std::string pattern = (std::filesystem::temp_directory_path() / "zorblast-services-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dataDir_ = pattern;
    engine::Application::SetPersistentDataPath(dataDir_);
  }
  void TearDown() override {
    testsupport::ResetProcessState();
    engine::MainThreadDispatcher::SetDeterministic(false);
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Tick(1.0 / 60);
  }
  // Frames enough for a readiness answer reserved now to be delivered.
  static void FramesUntilAnswered() { Frames(engine::AnalyticsService::kReadinessLatencyFrames); }

  // Every line of analytics.jsonl, parsed; an unparsable line fails the test.
  std::vector<nlohmann::json> Events() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(dataDir_ + "/analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      EXPECT_FALSE(j.is_discarded()) << line;
      out.push_back(std::move(j));
    }
    return out;
  }
  std::vector<std::string> EventNames() const {
    std::vector<std::string> names;
    for (const auto& e : Events()) names.push_back(e.value("name", ""));
    return names;
  }

  std::string dataDir_;
};

}  // namespace services_test
