// The settings file: a broken one is told with the place of its fault, and the built-in defaults hold.
#include "platform/services/Settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Settings, ABrokenFileIsToldWithItsLineAndColumnAndTheDefaultsHold) {
  engine::Settings::LoadFromText("{}");
  testing::internal::CaptureStderr();
  engine::Settings::LoadFromText("{\n  \"server\": {\"timeoutSeconds\": 9,}\n}");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("not valid JSON at line 2, column 34: "), std::string::npos) << said;
  EXPECT_EQ(engine::Settings::GetInt("server.timeoutSeconds", 5), 5);
}

}  // namespace
