// The daily attendance calendar and the ruby boost's clock. Both count on the server clock
// (startup/ServerClock): its currentUTCTimeStamp is this controller's server time.
//
// Attendance: at each main-scene start (CheckShowingDiary) a due day is stored and paid in one profile
// transaction; the calendar panel and the alert then only show what was paid. Without a known server
// time nothing is judged: the check waits until the configuration brings one (ServerTimeArrived).
//
// Trace events: "attendance" {day, reward} when a day is paid; "boost" {start, end} when a boost starts.
// State dump sections "attendance" and "boost" (registered by the main scene, see DumpAttendance).
#pragma once
#include <nlohmann/json.hpp>

#include "data/Singleton.h"

namespace Kelvaran {

class AttendanceController : public Singleton<AttendanceController> {
 public:
  static constexpr int COSTUME_DAY_RUBIES = 300;
  static constexpr int BOOST_SECONDS = 180;

  // The server time in seconds since 1970-01-01 UTC as received, 0 until known.
  static int currentUTCTimeStamp();

  // Once per main-scene start. With a known server time: a due day is stored, paid and shown.
  void CheckShowingDiary();
  // Whether today's day is due; restarts the run when nothing is recorded or a day was missed.
  bool CheckOneDayPass();
  // The run starts now: the server time as its start, no day paid.
  void Reset();
  // The configuration client took a server time: shows the boost widget and runs a check that waited
  // for the time, if the main screen is still up.
  void ServerTimeArrived();

  // The boost reward: 180 s from now on the boost's scale (server time plus whole seconds since start).
  void StartBoost();
  // Seconds of boost left, 0 when none runs (never negative).
  long long BoostRemaining() const;

  static nlohmann::json DumpAttendance();
  nlohmann::json DumpBoost() const;

  // The moment the boost ends on the boost's scale; 0 when no boost runs. In memory only.
  long long boostEndTimeStamp = 0;
  // A main-scene check found no server time and waits for one.
  bool pendingCheck = false;

 private:
  friend class Singleton<AttendanceController>;
  AttendanceController() = default;
};

}  // namespace Kelvaran
