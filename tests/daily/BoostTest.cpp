// The boost widget: hidden without the server's time, the countdown's texts and colours, the button
// closed while a boost runs, and the end that a hidden widget does not miss.
#include <gtest/gtest.h>

#include "DailyFixture.h"
#include "daily/AttendanceController.h"
#include "daily/BoostController.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "startup/ServerClock.h"

namespace daily_test {
namespace {
using namespace Kelvaran;

class Boost : public DailyFixture {
 protected:
  BoostController& Widget() {
    engine::Scene& scene = engine::Scene::Active();
    engine::GameObject& root = scene.Create("BoostController");
    auto& boost = root.AddComponent<BoostController>();
    boost.timeText = &scene.Create("timeText", &root.transform()).AddComponent<engine::ui::Text>();
    boost.button = &scene.Create("BoostButton", &root.transform()).AddComponent<engine::ui::Button>();
    Frames(1);
    return boost;
  }
  static bool Blue(const BoostController& b) { return b.timeText->color() == BoostController::RUNNING_COLOR; }
  static bool Red(const BoostController& b) { return b.timeText->color() == BoostController::IDLE_COLOR; }
};

TEST_F(Boost, TheWidgetWaitsForTheServerTime) {
  BoostController& boost = Widget();
  EXPECT_FALSE(boost.gameObject().activeSelf()) << "no boost can start before the time is known";
  ASSERT_TRUE(ServerClock::Instance().Receive(1700000000));
  AttendanceController::Instance().ServerTimeArrived();
  EXPECT_TRUE(boost.gameObject().activeSelf());
  EXPECT_EQ(boost.timeText->text(), "00:00");
  EXPECT_TRUE(Red(boost));
  EXPECT_TRUE(boost.button->interactable);
}

TEST_F(Boost, TheCountdownShowsMinutesAndSecondsLeftThenEnds) {
  ServerClock::Instance().currentUTCTimeStamp = 1700000000;
  BoostController& boost = Widget();
  ASSERT_TRUE(boost.gameObject().activeSelf());
  Frames(30);  // half a second in: the boost counts whole seconds
  AttendanceController& clock = AttendanceController::Instance();
  clock.StartBoost();
  const auto started = Events("boost");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0]["end"].get<long long>() - started[0]["start"].get<long long>(), 180);
  Frames(1);
  struct Step {
    int frames;  // after the previous step
    const char* text;
    bool boosting;
  };
  const Step steps[] = {{0, "3:00 left", true},  {30, "2:59 left", true}, {60, "2:58 left", true},
                        {60 * 117, "1:01 left", true}, {60, "1:00 left", true}, {60 * 59, "0:01 left", true},
                        {60, "00:00", false}};
  for (const Step& s : steps) {
    Frames(s.frames);
    SCOPED_TRACE(s.text);
    EXPECT_EQ(boost.timeText->text(), s.text);
    EXPECT_EQ(boost.bBoost, s.boosting);
    EXPECT_EQ(Blue(boost), s.boosting);
    EXPECT_EQ(Red(boost), !s.boosting);
    EXPECT_EQ(boost.button->interactable, !s.boosting) << "one boost at a time";
  }
  EXPECT_EQ(clock.boostEndTimeStamp, 0);
}

// During a run the widget is hidden with the main screen; a drop still asks it, and it answers with
// the time that is left, not with what it showed last.
TEST_F(Boost, AHiddenWidgetAnswersWithTheTimeLeft) {
  ServerClock::Instance().currentUTCTimeStamp = 1700000000;
  BoostController& boost = Widget();
  AttendanceController::Instance().StartBoost();
  Frames(1);
  ASSERT_TRUE(boost.Boosting());
  boost.gameObject().SetActive(false);
  Frames(181 * 60);
  EXPECT_FALSE(boost.Boosting());
  EXPECT_EQ(AttendanceController::Instance().boostEndTimeStamp, 0);
}

}  // namespace
}  // namespace daily_test
