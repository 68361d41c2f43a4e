/*
 * Decides whether an attendance day is due, pays it and then shows it, and keeps the end time of
 * the ruby boost. CheckShowingDiary is the way in: it asks CheckOneDayPass, which may restart the
 * run through Reset, and then stores the next day with its reward. If the server time is not known
 * yet, pendingCheck remembers the request and ServerTimeArrived repeats it.
 */
#include "daily/AttendanceController.h"

#include <string>

#include "battle/GameController.h"
#include "costumes/ItemManager.h"
#include "daily/AttendanceInfoParser.h"
#include "daily/BoostController.h"
#include "data/GameProperty.h"
#include "data/Util.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/store/PlayerPrefs.h"
#include "screens/AlertViewController.h"
#include "screens/UIController.h"
#include "services/GACenter.h"
#include "services/GooglePlayServiceController.h"
#include "startup/ServerClock.h"

namespace Kelvaran {

int AttendanceController::currentUTCTimeStamp() { return ServerClock::Instance().currentUTCTimeStamp; }

void AttendanceController::Reset() {
  GameProperty& profile = GameProperty::Instance();
  profile.SetAttendanceStartTimestamp(currentUTCTimeStamp());
  profile.SetAttendanceDays(0);
}

// The stored count of paid days is compared with the days gone by since the start; the next day is
// due when they are equal. After day 1 is paid the count is 1: the same day the gap is 0 and
// nothing is due, a day later it is 1 and day 2 is due, two days later it is 2 and the run
// restarts at day 1.
bool AttendanceController::CheckOneDayPass() {
  GameProperty& profile = GameProperty::Instance();
  const int days = profile.GetAttendanceDays();
  if (days == 0) {
    Reset();
    return true;
  }
  const long long gap = Util::Differance(currentUTCTimeStamp(), profile.GetAttendanceStartTimestamp()).count();
  // A start date after today (the clock went back) also lands here: nothing is due.
  if (gap < days) return false;
  if (gap > days) Reset();  // a day was missed
  return true;
}

void AttendanceController::CheckShowingDiary() {
  GooglePlayServiceController& games = GooglePlayServiceController::Instance();
  if (!ServerClock::Instance().Known()) {
    // Judged on the device's 1970 the check would pay day 1 and store a start time of 0.
    pendingCheck = true;
    games.AuthenticateAndLoaddRanking(false);
    return;
  }
  pendingCheck = false;
  GameProperty& profile = GameProperty::Instance();
  const auto& calendar = AttendanceInfoParser::Instance().infos;
  int day = 0;
  int reward = 0;
  {
    // The day and what it pays are stored together or not at all.
    engine::PlayerPrefs::Batch batch;
    // This has to come before the count is read below, because it may set that count back to 0.
    if (!CheckOneDayPass()) {
      games.AuthenticateAndLoaddRanking(false);
      return;
    }
    // The calendar was completed (or the stored count is past it): the run starts over today.
    if (profile.GetAttendanceDays() >= static_cast<int>(calendar.size()) || profile.GetAttendanceDays() < 0) Reset();
    // Days count from 1 and the calendar from 0, so with 2 days paid the day is 3 and its record
    // is at index 2.
    day = profile.GetAttendanceDays() + 1;
    profile.SetAttendanceDays(day);
    const AttendanceInfo& record = calendar[static_cast<size_t>(day - 1)];
    reward = record.typeValue;
    // On a costume day typeValue is the costume's id, not an amount, so the rubies paid are the
    // fixed 300. AddItem ignores a costume that is already open, and the rubies are paid all the
    // same.
    if (record.type == AttendanceType::COSTUME) {
      ItemManager::Instance().AddItem(record.typeValue);
      reward = COSTUME_DAY_RUBIES;
      GACenter::Instance().LogEvent(GACenter::CATEGORY::ATTENDANCE, "complete_9days_attendance");
    }
    profile.AddRubi(reward, "attendance");
  }
  // From here on the batch is closed, and the panel reads the day count already stored.
  engine::Trace::Event("attendance", {{"day", day}, {"reward", reward}});
  if (UIController* ui = RuntimeGameobject::Instance().uiController.get()) ui->ShowAttendancePanel();
  AlertViewController::Instance().Show(Util::Format(Util::LocalizedText("get_rubi_by_coupon"), {std::to_string(reward)}),
                                       [] {
                                         // On a paid day the ranking call is left to the alert's
                                         // callback; the paths that pay nothing make it directly.
                                         GooglePlayServiceController::Instance().AuthenticateAndLoaddRanking(false);
                                         GACenter::Instance().LogEventWithValue(
                                             GACenter::CATEGORY::ATTENDANCE, "reward", "days",
                                             GameProperty::Instance().GetAttendanceDays());
                                       });
}

void AttendanceController::ServerTimeArrived() {
  if (BoostController* boost = RuntimeGameobject::Instance().boostController.get()) boost->gameObject().SetActive(true);
  if (!pendingCheck) return;
  // Only while the main screen is up: a run is not interrupted by the calendar; the next main-scene
  // start checks anyway.
  GameController* game = RuntimeGameobject::Instance().gameController.get();
  // When a run is on, pendingCheck stays set until a later check with a known time clears it.
  if (game && game->status == GameController::MAIN) CheckShowingDiary();
}

void AttendanceController::StartBoost() {
  const long long start = ServerClock::Instance().Now();
  // A new boost replaces the old end instead of extending it: started with 100 s left, it leaves
  // 180 s, not 280.
  boostEndTimeStamp = start + BOOST_SECONDS;
  engine::Trace::Event("boost", {{"start", start}, {"end", boostEndTimeStamp}});
}

long long AttendanceController::BoostRemaining() const {
  if (boostEndTimeStamp == 0) return 0;
  // With an end of 1180, 80 s are left at 1100 and 0 at 1200. An elapsed end time is kept, so a
  // nonzero boostEndTimeStamp alone does not mean that a boost runs.
  const long long left = boostEndTimeStamp - ServerClock::Instance().Now();
  return left > 0 ? left : 0;
}

nlohmann::json AttendanceController::DumpAttendance() {
  GameProperty& profile = GameProperty::Instance();
  const AttendanceController& self = Instance();
  return {{"currentUTCTimeStamp", currentUTCTimeStamp()},
          {"attendance_days", profile.GetAttendanceDays()},
          {"max_attendance_days", profile.GetMaxAttendanceDays()},
          {"attendance_start_timestamp", profile.GetAttendanceStartTimestamp()},
          {"calendarDays", AttendanceInfoParser::Instance().infos.size()},
          {"pendingCheck", self.pendingCheck}};
}

nlohmann::json AttendanceController::DumpBoost() const {
  const BoostController* widget = RuntimeGameobject::Instance().boostController.get();
  // bBoost is null in the dump when there is no widget, which keeps that case apart from false.
  return {{"boostEndTimeStamp", boostEndTimeStamp},
          {"remaining", BoostRemaining()},
          {"bBoost", widget ? nlohmann::json(widget->bBoost) : nlohmann::json(nullptr)}};
}

}  // namespace Kelvaran
