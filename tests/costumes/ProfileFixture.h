// A fresh engine and an empty profile in a temporary folder per test, with the packed tables of the
// build. Shared by the costume, progression, screen and audio tests.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/Engine.h"
#include "platform/services/Application.h"
#include "platform/store/PlayerPrefs.h"
#include "support/ProcessState.h"

namespace zorblast_test {

class ProfileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    std::string pattern = (std::filesystem::temp_directory_path() / "zorblast-profile-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dataDir_ = pattern;
    engine::Application::SetPersistentDataPath(dataDir_);
    engine::Application::SetDataPath(std::string(ZORBLAST_BINARY_DIR) + "/bin/data");
    engine::PlayerPrefs::Open(dataDir_ + "/profile.db");
  }
  void TearDown() override {
    testsupport::ResetProcessState();
    engine::PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Tick(1.0 / 60);
  }

  std::string dataDir_;
};

}  // namespace zorblast_test
