// The games service: sign-in, the best-score leaderboard with the player's rank on the main screen, the
// eight achievements (remembered per device so that each is reported once) and the service's own
// leaderboard and achievement screens.
//
// State dump section "gpg": signed in, the ban, the remembered achievements, the last values told.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Singleton.h"

namespace engine::games {
class Leaderboard;
}

namespace Kelvaran {

class GooglePlayServiceController : public Singleton<GooglePlayServiceController> {
 public:
  void Initialize() override;

  bool IsAuthenticate() const;
  // Signs in if needed and shows the rank. ignoreAttempt: sign in even after an earlier failure (the
  // leaderboard and achievement buttons); false for the automatic attempt at each main-scene start.
  void AuthenticateAndLoaddRanking(bool ignoreAttempt);
  // Loads the player's entry and, if the main screen still shows when it arrives, writes the rank.
  void LoadUsersAndDisplay();
  void RecordScore(int64_t score);
  void ShowLeaderboard();
  void ShowAchivement();
  // Unlocks name once per device; a failed report is tried again at the next occasion.
  void AchivementReportProgress(const std::string& name);
  // The highest score tier reached, only that one.
  void CheckAchivementForCombo(int combo);
  void CheckAchivementForCostumeCount(int count);

  // The score achievement of a best score, or empty below the first tier; likewise for costume counts.
  static std::string ComboAchievement(int combo);
  static std::string CostumeCountAchievement(int count);

  std::vector<std::string> successAchivement;
  std::shared_ptr<engine::games::Leaderboard> bestScoreLeaderboard;

  // The last values the controller was told (state dump): count 0, score and combo -1 before the first.
  int lastCheckedCostumeCount = 0;
  int64_t lastRecordedScore = -1;
  int lastCheckedCombo = -1;

 private:
  void OnSignedIn(bool success);
  void StoreAchievements();
};

}  // namespace Kelvaran
