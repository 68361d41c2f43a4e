// Process-wide state between tests, reset in one place: the engine (scenes, time, tweens, input, the
// dispatcher queue, the overlay), the analytics service, the server clock, the boost, the local platform
// services (ad network, games service, review, intents) and the game's controllers over them. Tables and
// other singletons' data stay; a test that changes them restores them.
#pragma once
#include "battle/GameController.h"
#include "daily/AttendanceController.h"
#include "data/AssetBundleCenter.h"
#include "platform/Engine.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/GamesService.h"
#include "platform/services/IntentBridge.h"
#include "platform/services/ReviewService.h"
#include "platform/services/ShareSheet.h"
#include "services/AdMobController.h"
#include "services/AdMobRewardADController.h"
#include "services/GooglePlayServiceController.h"
#include "startup/ServerClock.h"

namespace testsupport {

inline void ResetProcessState() {
  if (auto* ads = Kelvaran::AdMobController::InstanceIfCreated()) ads->ResetForTests();
  if (auto* rewarded = Kelvaran::AdMobRewardADController::InstanceIfCreated()) rewarded->ResetForTests();
  engine::ads::MobileAds::ResetForTests();
  engine::games::GamesService::ResetForTests();
  engine::review::ReviewManager::ResetForTests();
  engine::android::Activity::ResetForTests();
  engine::Engine::Reset();
  engine::AnalyticsService::ResetForTests();
  Kelvaran::ServerClock::Instance().currentUTCTimeStamp = 0;
  Kelvaran::ServerClock::Instance().pinned = false;
  Kelvaran::AttendanceController::Instance().boostEndTimeStamp = 0;
  Kelvaran::AttendanceController::Instance().pendingCheck = false;
  Kelvaran::GooglePlayServiceController& games = Kelvaran::GooglePlayServiceController::Instance();
  games.successAchivement.clear();
  games.bestScoreLeaderboard.reset();
  games.lastCheckedCostumeCount = 0;
  games.lastRecordedScore = -1;
  games.lastCheckedCombo = -1;
}

// The asset bundle as if never opened. Its first use opens it on a worker whose delivery can land in a
// later test and hand that test's battle the bundle's templates (the tutorial among them): joining the
// worker first lets the reset drop the delivery.
inline void ForgetAssetBundle() {
  Kelvaran::AssetBundleCenter& center = Kelvaran::AssetBundleCenter::Instance();
  center.request.reset();
  ResetProcessState();
  center.assetBundle.reset();
}

}  // namespace testsupport
