// A fresh, empty profile in a scratch folder for each test, and the packed resources of this build.
#pragma once
#include <gtest/gtest.h>

#include "platform/services/Application.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/ScratchFolder.h"

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::PlayerPrefs::Close();
    engine::Application::SetPersistentDataPath(folder.path());
    engine::Application::SetDataPath(std::string(ZORBLAST_BINARY_DIR) + "/bin/data");
  }
  void TearDown() override { engine::PlayerPrefs::Close(); }
  testing_support::ScratchFolder folder;
};
