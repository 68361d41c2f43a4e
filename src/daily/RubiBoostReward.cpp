/*
 * Starts the boost, then reports it to the trace and the analytics; the end time is read after
 * StartBoost so that it belongs to this boost.
 */
#include "daily/RubiBoostReward.h"

#include "daily/AttendanceController.h"
#include "platform/core/Trace.h"
#include "services/GACenter.h"

namespace Kelvaran {

void RubiBoostReward::Pay() {
  AttendanceController& attendance = AttendanceController::Instance();
  attendance.StartBoost();
  const long long end = attendance.boostEndTimeStamp;
  engine::Trace::Event("ad", {{"kind", "rewarded"}, {"paid", "RUBI_BOOST"}, {"boostEnd", end}});
  GACenter::Instance().LogEvent(GACenter::CATEGORY::ADS, "boost_rubi");
}

}  // namespace Kelvaran
