// What the player reads when a day of the attendance calendar is paid, on the real main scene: the
// day texts of the cells, the DONE mark on every paid day up to today's, and the alert's localised text
// with the amount.
#include <string>

#include "daily/AttendanceCell.h"
#include "daily/AttendancePanel.h"
#include "game/RuntimeGameobject.h"
#include "platform/ui/Text.h"
#include "screens/UIController.h"
#include "startup/ServerClock.h"
#include "support/MainSceneFixture.h"
#include "support/ScopedEnv.h"

namespace daily_test {
namespace {
using namespace Kelvaran;

// 2024-05-09 10:00:00 UTC; the calendar is judged in UTC.
constexpr long long kNow = 1715248800;
constexpr long long kDay = 86400;

class CalendarMarks : public testsupport::MainSceneFixture {
 protected:
  // The main scene starts on the day after `paid` days of the run were paid.
  void StartOnTheDayAfter(int paid, const char* language) {
    GameProperty& profile = GameProperty::Instance();
    profile.SetLanguageCode(language);
    ASSERT_TRUE(ServerClock::Instance().Receive(kNow));
    profile.SetAttendanceDays(paid);
    profile.SetAttendanceStartTimestamp(static_cast<double>(kNow - paid * kDay));
    Start();
  }
  static AttendanceCell& Cell(int day) {
    engine::GameObject* cell = engine::GameObject::Find("AttendanceCell_" + std::to_string(day));
    EXPECT_NE(cell, nullptr) << day;
    return *cell->GetComponent<AttendanceCell>();
  }
  static std::string MarkText(const AttendanceCell& cell) {
    return cell.checkMark->transform().GetChild(0)->gameObject().GetComponent<engine::ui::Text>()->text();
  }
};

TEST_F(CalendarMarks, TheCalendarMarksEveryPaidDayWithTodayAndTheAlertNamesTheAmount) {
  testsupport::ScopedEnv utc({{"TZ", "UTC"}});
  struct Case {
    int today;
    const char* language;
    const char* alert;
    const char* done;
  };
  const Case cases[] = {
      {1, "en", "You received 10 rubies!", "DONE"},
      {4, "en", "You received 40 rubies!", "DONE"},
      {9, "en", "You received 300 rubies!", "DONE"},  // the costume day
      {4, "ko", "루비 40개를 받았습니다!", "완료"},
  };
  const char* const days[] = {"1day", "2days", "3days", "4days", "5days", "6days", "7days", "8days", "9days"};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "day " << c.today << " in " << c.language);
    TearDown();
    SetUp();
    StartOnTheDayAfter(c.today - 1, c.language);
    ASSERT_TRUE(RuntimeGameobject::Instance().uiController->attendancePanel->gameObject().activeInHierarchy());
    for (int day = 1; day <= 9; ++day) {
      SCOPED_TRACE(day);
      const AttendanceCell& cell = Cell(day);
      EXPECT_EQ(cell.dayText->text(), days[day - 1]);
      EXPECT_EQ(cell.checkMark->activeInHierarchy(), day <= c.today);
      EXPECT_EQ(MarkText(cell), c.done);
    }
    const auto alerts = Events("alert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]["title"], c.alert);
  }
}

}  // namespace
}  // namespace daily_test
