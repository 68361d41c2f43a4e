// The activity indicator: its exit button after 3 s of real time (also while paused), its own close
// after 15 s of game time, and nothing at all without a screen controller.
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/ui/EventSystem.h"
#include "screens/ActivityIndicatorController.h"
#include "screens/framework/ScreensFixture.h"

namespace {
using namespace Kelvaran;

class ActivityIndicator : public zorblast_test::ScreensFixture {
 protected:
  static ActivityIndicatorController& Indicator() { return ActivityIndicatorController::Instance(); }
  static void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
};

TEST_F(ActivityIndicator, ExitButtonAfterThreeRealSecondsButNoTimeoutWhilePaused) {
  BuildScreens();
  engine::Time::SetTimeScale(0);
  Indicator().Show();
  EXPECT_TRUE(Indicator().Opened());
  Seconds(2.9);
  EXPECT_FALSE(exitButton->activeSelf());
  Seconds(0.2);
  EXPECT_TRUE(exitButton->activeSelf());
  // Paused, game time stands still: the indicator waits for the player.
  Seconds(30);
  EXPECT_TRUE(Indicator().Opened());
  ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName("ExitButton"));
  EXPECT_FALSE(Indicator().Opened());

  // Showing again starts over: the exit button hides until 3 s have passed anew.
  Indicator().Show();
  EXPECT_FALSE(exitButton->activeSelf());
  EXPECT_FLOAT_EQ(indicator->elapseTime, 0.0f);
}

TEST_F(ActivityIndicator, GivesUpAfterFifteenSecondsOfGameTime) {
  BuildScreens();
  engine::Time::SetTimeScale(1.5f);
  Indicator().Show();
  Seconds(9.9);  // 14.85 s of game time
  EXPECT_TRUE(Indicator().Opened());
  Seconds(0.2);
  EXPECT_FALSE(Indicator().Opened());
  EXPECT_FLOAT_EQ(Indicator().elapseTime, 0.0f);
}

TEST_F(ActivityIndicator, WithoutScreenControllerItOnlyResetsItsCounter) {
  Indicator().elapseTime = 7;
  Indicator().Show();
  EXPECT_FLOAT_EQ(Indicator().elapseTime, 0.0f);
  EXPECT_FALSE(Indicator().Opened());
  Indicator().Hide();
  EXPECT_FALSE(Indicator().Opened());
}

}  // namespace
