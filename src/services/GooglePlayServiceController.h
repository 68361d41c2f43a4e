// The games service: sign-in, leaderboard and achievements. Until the games service is built this holds
// only the operations the rest of the game calls: nobody is signed in, the screens do not open, and the
// reports and checks remember the last value they were told (nothing is sent anywhere).
#pragma once
#include <cstdint>

#include "data/Singleton.h"

namespace Kelvaran {

class GooglePlayServiceController : public Singleton<GooglePlayServiceController> {
 public:
  bool IsAuthenticate() const { return false; }
  void ShowLeaderboard() {}
  void ShowAchivement() {}
  void AuthenticateAndLoaddRanking(bool /*showUI*/) {}
  // Decides the costume-count achievements from the number of open costumes.
  void CheckAchivementForCostumeCount(int count);
  // Reports a run's score to the leaderboard.
  void RecordScore(int64_t score) { lastRecordedScore = score; }
  // Decides the score achievements from a new best score.
  void CheckAchivementForCombo(int combo) { lastCheckedCombo = combo; }

  // The count of the last check; 0 before the first.
  int lastCheckedCostumeCount = 0;
  // The last score recorded and the last best score checked; -1 before the first.
  int64_t lastRecordedScore = -1;
  int lastCheckedCombo = -1;
};

}  // namespace Kelvaran
