// A fresh, empty profile (ProfileTest) with the language service as before any load (no table read,
// English current) at the start and again at the end: no test sees the tables or the language of another.
#pragma once
#include "ProfileFixture.h"
#include "platform/services/Localization.h"

class LocalizationFixture : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    engine::Localization::Reset();
  }
  void TearDown() override {
    engine::Localization::Reset();
    ProfileTest::TearDown();
  }
};
