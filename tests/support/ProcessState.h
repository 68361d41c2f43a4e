// Process-wide state between tests, reset in one place: the engine (scenes, time, tweens, input, the
// dispatcher queue), the analytics service, the hooks of features not built yet, the server clock, the
// boost and what the games-service stand-in remembers. Tables and other singletons' data stay; a test
// that changes them restores them.
#pragma once
#include "battle/GameController.h"
#include "daily/AttendanceController.h"
#include "platform/Engine.h"
#include "platform/services/AnalyticsService.h"
#include "screens/MainPanel.h"
#include "services/GooglePlayServiceController.h"
#include "startup/ServerClock.h"

namespace testsupport {

inline void ResetProcessState() {
  engine::Engine::Reset();
  engine::AnalyticsService::ResetForTests();
  Kelvaran::GameController::outside = {};
  Kelvaran::MainPanel::outside = {};
  Kelvaran::ServerClock::Instance().currentUTCTimeStamp = 0;
  Kelvaran::ServerClock::Instance().pinned = false;
  Kelvaran::AttendanceController::Instance().boostEndTimeStamp = 0;
  Kelvaran::AttendanceController::Instance().pendingCheck = false;
  Kelvaran::GooglePlayServiceController& games = Kelvaran::GooglePlayServiceController::Instance();
  games.lastCheckedCostumeCount = 0;
  games.lastRecordedScore = -1;
  games.lastCheckedCombo = -1;
}

}  // namespace testsupport
