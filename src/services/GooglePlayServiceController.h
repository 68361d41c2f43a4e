// The games service: sign-in, leaderboard and achievements. Until the games service is built this holds
// only the operations the rest of the game calls: nobody is signed in, the screens do not open, and the
// costume-count check remembers what it was told.
#pragma once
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

  // The count of the last check; 0 before the first.
  int lastCheckedCostumeCount = 0;
};

}  // namespace Kelvaran
