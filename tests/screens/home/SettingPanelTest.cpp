// The settings panel: its off markers follow the stored switches from the moment it opens, the rate
// button starts the review flow, and the back key closes it.
#include <gtest/gtest.h>

#include "platform/services/ReviewService.h"
#include "../ingame/InGameFixture.h"
#include "data/GameProperty.h"
#include "screens/SettingPanel.h"

namespace zorblast_test {
namespace {
using Kelvaran::GameProperty;
using Kelvaran::SettingPanel;

class SettingPanelTest : public InGameFixture {
 protected:
  void SetUp() override {
    InGameFixture::SetUp();
    engine::GameObject& obj = Object("SettingPanel");
    settings = &obj.AddComponent<SettingPanel>();
    settings->musicOffImage = &Object("musicOff", true, &obj);
    settings->soundOffImage = &Object("soundOff", true, &obj);
    Kelvaran::RuntimeGameobject::Instance().gameController = game;
  }
  SettingPanel* settings = nullptr;
};

TEST_F(SettingPanelTest, MarkersFollowTheStoredSwitches) {
  GameProperty& profile = GameProperty::Instance();
  profile.SetMusicOn(false);
  settings->gameObject().SetActive(true);
  EXPECT_TRUE(settings->musicOffImage->activeSelf());
  EXPECT_FALSE(settings->soundOffImage->activeSelf());

  settings->ToggleMusicOn();
  settings->ToggleSoundOn();
  EXPECT_TRUE(profile.GetMusicOn());
  EXPECT_FALSE(profile.GetSoundOn());
  EXPECT_FALSE(settings->musicOffImage->activeSelf());
  EXPECT_TRUE(settings->soundOffImage->activeSelf());
}

TEST_F(SettingPanelTest, RateStartsTheReviewAndBackCloses) {
  settings->gameObject().SetActive(true);
  ASSERT_EQ(Stack().back(), "SettingPanel");
  settings->MoreGameAction();
  EXPECT_EQ(engine::review::ReviewManager::requests(), 1);
  EXPECT_EQ(AnalyticsNames().back(), "UI_setting_rategame");
  PressBack();
  EXPECT_FALSE(settings->gameObject().activeSelf());
}

}  // namespace
}  // namespace zorblast_test
