// The attendance check at a main-scene start, case by case: which day is due on the local calendar of
// the zone the device is in at that start, what it pays, and that the day and its rubies are stored
// together before anything is shown.
#include <gtest/gtest.h>

#include "DailyFixture.h"
#include "battle/GameController.h"
#include "costumes/ItemManager.h"
#include "daily/AttendanceController.h"
#include "daily/AttendanceInfoParser.h"
#include "data/CsvTable.h"
#include "data/GameProperty.h"
#include "data/TableError.h"
#include "platform/core/Scene.h"
#include "platform/store/PlayerPrefs.h"
#include "startup/ServerClock.h"

namespace daily_test {
namespace {
using namespace Kelvaran;

constexpr const char* UTC = "UTC";
constexpr const char* SEOUL = "Asia/Seoul";
constexpr const char* NEW_YORK = "America/New_York";
constexpr int kCostume = 10035;

struct Moment {
  const char* zone;
  const char* local;  // nullptr: nothing (no stored start, or an unknown server time)
};

enum class Tamper { NONE, DAYS, START };

struct Case {
  const char* what;
  const char* zone;  // the device's zone at this start
  int days;          // stored "attendance_days"
  Moment start;      // stored "attendance_start_timestamp"
  Moment now;        // the server time
  int paidDay;       // 0: nothing is due
  int rubies;        // paid with it
  bool restarted;    // the run starts over at now
  Tamper tamper = Tamper::NONE;
  bool costumeOwned = false;
};

class Attendance : public DailyFixture {};

TEST_F(Attendance, TheShippedCalendarHasNineDaysEndingWithTheSpecialCostume) {
  const auto& days = AttendanceInfoParser::Instance().infos;
  ASSERT_EQ(days.size(), 9u);
  for (size_t i = 0; i < days.size(); ++i) {
    EXPECT_EQ(days[i].attendaceDay, static_cast<int>(i) + 1);
    EXPECT_FALSE(days[i].typeImageName.empty());
    if (i + 1 < days.size()) {
      EXPECT_EQ(days[i].type, AttendanceType::RUBI);
    }
  }
  EXPECT_EQ(days.back().type, AttendanceType::COSTUME);
  EXPECT_EQ(days.back().typeValue, kCostume);

  for (const char* bad : {"1,3,10,ui_ruby", "1,1,-5,ui_ruby", "x,1,10,ui_ruby"}) {
    SCOPED_TRACE(bad);
    AttendanceInfoParser parser;
    EXPECT_THROW(
        parser.Read(CsvTable("attendanceInfo", std::string("attendaceDay,type,typeValue,typeImageName\n") + bad)),
        TableError);
  }
  AttendanceInfoParser empty;
  EXPECT_THROW(empty.Read(CsvTable("attendanceInfo", "attendaceDay,type,typeValue,typeImageName")), TableError);
}

TEST_F(Attendance, EachStartPaysTheDayTheLocalCalendarMakesDue) {
  const Case cases[] = {
      {"first start", UTC, 0, {UTC, nullptr}, {UTC, "2024-05-01 12:00"}, 1, 10, true},
      {"same day later", UTC, 1, {UTC, "2024-05-01 08:00"}, {UTC, "2024-05-01 23:59:59"}, 0, 0, false},
      {"next day, two minutes later", UTC, 1, {UTC, "2024-05-01 23:59"}, {UTC, "2024-05-02 00:01"}, 2, 20, false},
      {"third day", UTC, 2, {UTC, "2024-05-01 10:00"}, {UTC, "2024-05-03 09:00"}, 3, 30, false},
      {"a missed day", UTC, 2, {UTC, "2024-05-01 10:00"}, {UTC, "2024-05-04 10:00"}, 1, 10, true},
      {"after the ninth day", UTC, 9, {UTC, "2024-05-01 10:00"}, {UTC, "2024-05-10 10:00"}, 1, 10, true},
      {"the costume day", UTC, 8, {UTC, "2024-05-01 10:00"}, {UTC, "2024-05-09 10:00"}, 9, 300, false},
      {"the costume day, costume owned", UTC, 8, {UTC, "2024-05-01 10:00"}, {UTC, "2024-05-09 10:00"}, 9, 300, false,
       Tamper::NONE, true},
      {"tampered day count", UTC, 4, {UTC, "2024-05-01 10:00"}, {UTC, "2024-05-02 10:00"}, 1, 10, true, Tamper::DAYS},
      {"tampered start", UTC, 4, {UTC, "2024-05-01 10:00"}, {UTC, "2024-05-05 10:00"}, 1, 10, true, Tamper::START},
      {"the clock went back", UTC, 2, {UTC, "2024-05-05 10:00"}, {UTC, "2024-05-03 10:00"}, 0, 0, false},
      {"month end", UTC, 1, {UTC, "2024-01-31 20:00"}, {UTC, "2024-02-01 07:00"}, 2, 20, false},
      {"into the leap day", UTC, 1, {UTC, "2024-02-28 22:00"}, {UTC, "2024-02-29 01:00"}, 2, 20, false},
      {"out of the leap day", UTC, 2, {UTC, "2024-02-28 22:00"}, {UTC, "2024-03-01 01:00"}, 3, 30, false},
      {"year end", UTC, 1, {UTC, "2023-12-31 23:30"}, {UTC, "2024-01-01 00:10"}, 2, 20, false},
      // The dates are read in the zone of this start: the start at 23:30 in Seoul is 07:30 that day in
      // New York, and 01:00 UTC the next day is still the first day there.
      {"zone moved west", NEW_YORK, 1, {SEOUL, "2024-05-01 23:30"}, {UTC, "2024-05-02 01:00"}, 0, 0, false},
      // ... and eastward the same two moments lie on consecutive dates.
      {"zone moved east", SEOUL, 1, {NEW_YORK, "2024-05-01 07:30"}, {UTC, "2024-05-02 01:00"}, 2, 20, false},
      // Fourteen hours ahead of UTC the new local day begins at 10:00 UTC.
      {"far east of UTC", "Pacific/Kiritimati", 1, {"Pacific/Kiritimati", "2024-05-01 23:00"},
       {"Pacific/Kiritimati", "2024-05-02 00:30"}, 2, 20, false},
      {"far west of UTC", "Pacific/Pago_Pago", 1, {"Pacific/Pago_Pago", "2024-05-01 00:30"},
       {"Pacific/Pago_Pago", "2024-05-01 23:30"}, 0, 0, false},
      // The day the clocks spring forward has 23 hours, the day they fall back 25: dates still count.
      {"spring forward", NEW_YORK, 1, {NEW_YORK, "2024-03-09 23:30"}, {NEW_YORK, "2024-03-10 23:30"}, 2, 20, false},
      {"fall back", NEW_YORK, 1, {NEW_YORK, "2024-11-03 00:10"}, {NEW_YORK, "2024-11-03 23:50"}, 0, 0, false},
  };
  AttendanceController& attendance = AttendanceController::Instance();
  GameProperty& profile = GameProperty::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::PlayerPrefs::DeleteAll();
    ItemManager::Instance().Initialize();
    Lines().clear();
    const long long now = At(c.now.zone, c.now.local);
    const double start = c.start.local ? static_cast<double>(At(c.start.zone, c.start.local)) : 0.0;
    profile.SetAttendanceDays(c.days);
    if (c.start.local) profile.SetAttendanceStartTimestamp(start);
    if (c.tamper == Tamper::DAYS) engine::PlayerPrefs::SetInt(GameProperty::ATTENDANCE_DAYS, c.days + 1);
    if (c.tamper == Tamper::START) engine::PlayerPrefs::SetString(GameProperty::ATTENDANCE_START_TIMESTAMP, "1000");
    if (c.costumeOwned) ItemManager::Instance().AddItem(kCostume);
    profile.SetRubi(100);
    ServerClock::Instance().currentUTCTimeStamp = static_cast<int>(now);

    testsupport::ScopedEnv zone({{"TZ", c.zone}});
    attendance.CheckShowingDiary();

    const auto paid = Events("attendance");
    EXPECT_EQ(profile.GetRubi(), 100 + c.rubies);
    if (c.paidDay == 0) {
      EXPECT_TRUE(paid.empty());
      EXPECT_EQ(profile.GetAttendanceDays(), c.tamper == Tamper::NONE ? c.days : 0);
      EXPECT_TRUE(Events("alert").empty());
      continue;
    }
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0]["day"], c.paidDay);
    EXPECT_EQ(paid[0]["reward"], c.rubies);
    EXPECT_EQ(profile.GetAttendanceDays(), c.paidDay);
    EXPECT_GE(profile.GetMaxAttendanceDays(), c.paidDay);
    EXPECT_DOUBLE_EQ(profile.GetAttendanceStartTimestamp(), c.restarted ? static_cast<double>(now) : start);
    EXPECT_EQ(ItemManager::Instance().ContainOpenItem(kCostume), c.paidDay == 9 || c.costumeOwned);
    EXPECT_EQ(Events("alert").size(), 1u) << "the alert tells what was paid";
  }
}

// Paid as the day is stored: the alert only tells, and confirming it pays nothing more. A second
// start on the same day shows and pays nothing.
TEST_F(Attendance, TheDayIsPaidWhenItIsStoredNotWhenTheAlertIsConfirmed) {
  GameProperty& profile = GameProperty::Instance();
  ServerClock::Instance().currentUTCTimeStamp = static_cast<int>(At(UTC, "2024-05-01 12:00"));
  testsupport::ScopedEnv zone({{"TZ", UTC}});
  int daysWhenPaid = -1;
  profile.refreshRubiText = [&] { daysWhenPaid = profile.GetAttendanceDays(); };
  AttendanceController::Instance().CheckShowingDiary();
  profile.refreshRubiText = nullptr;
  EXPECT_EQ(daysWhenPaid, 1) << "the rubies are written with the day, in the same transaction";
  EXPECT_EQ(profile.GetRubi(), 10) << "nothing waits for the alert";
  const auto rubies = Events("rubi");
  ASSERT_EQ(rubies.size(), 1u);
  EXPECT_EQ(rubies[0]["reason"], "attendance");

  AttendanceController::Instance().CheckShowingDiary();
  EXPECT_EQ(profile.GetRubi(), 10);
  EXPECT_EQ(Events("attendance").size(), 1u);
}

// Without a server time nothing is judged (the device's 1970 would pay day 1 and store a start of 0);
// the check runs once the configuration brings a time while the main screen is up.
TEST_F(Attendance, AnUnknownServerTimeJudgesNothingUntilATimeArrives) {
  GameProperty& profile = GameProperty::Instance();
  testsupport::ScopedEnv zone({{"TZ", UTC}});
  for (int days : {0, 3}) {
    SCOPED_TRACE(days);
    engine::PlayerPrefs::DeleteAll();
    if (days) {
      profile.SetAttendanceDays(days);
      profile.SetAttendanceStartTimestamp(static_cast<double>(At(UTC, "2024-05-01 10:00")));
    }
    ServerClock::Instance().currentUTCTimeStamp = 0;
    AttendanceController::Instance().CheckShowingDiary();
    EXPECT_EQ(profile.GetAttendanceDays(), days);
    EXPECT_EQ(profile.GetRubi(), 0);
    EXPECT_TRUE(Events("attendance").empty());
    EXPECT_TRUE(AttendanceController::Instance().pendingCheck);
  }
  // No main screen (no battle controller registered): the time alone does not pay.
  ASSERT_TRUE(ServerClock::Instance().Receive(At(UTC, "2024-05-04 10:00")));
  AttendanceController::Instance().ServerTimeArrived();
  EXPECT_TRUE(Events("attendance").empty());

  // The main scene started without a time; the configuration's time then pays the due day: the
  // fourth, three dates after the run's start.
  ServerClock::Instance().currentUTCTimeStamp = 0;
  auto& game = engine::Scene::Active().Create("GameController").AddComponent<GameController>();
  Frames(1);
  ASSERT_EQ(game.status, GameController::MAIN);
  EXPECT_TRUE(Events("attendance").empty());
  ASSERT_TRUE(ServerClock::Instance().Receive(At(UTC, "2024-05-04 10:00")));
  AttendanceController::Instance().ServerTimeArrived();
  ASSERT_EQ(Events("attendance").size(), 1u);
  EXPECT_EQ(Events("attendance")[0]["day"], 4);
  EXPECT_EQ(profile.GetRubi(), 40);
  EXPECT_FALSE(AttendanceController::Instance().pendingCheck);
}

// A launch's --server-time stands in for the configuration's timestamp, also for a later one.
TEST_F(Attendance, APinnedServerTimeOutlastsTheConfigurationsTimestamp) {
  ServerClock& clock = ServerClock::Instance();
  ASSERT_TRUE(clock.Pin(At(UTC, "2024-05-01 12:00")));
  EXPECT_FALSE(clock.Receive(At(UTC, "2024-06-01 12:00")));
  EXPECT_EQ(clock.currentUTCTimeStamp, At(UTC, "2024-05-01 12:00"));
  EXPECT_FALSE(clock.Pin(0));
}

}  // namespace
}  // namespace daily_test
