/*
 * Connects the game to the platform's games service: sign-in, the player's rank, scores and
 * achievements. A successful sign-in builds the leaderboard query, and loading it brings the rank
 * to the main screen. Achievements go from a combo or costume count to an identifier, then to the
 * service, and are stored in GameProperty once confirmed, so that they are not reported again. The
 * answers arrive in callbacks, which look up the panel or this controller afresh.
 */
#include "services/GooglePlayServiceController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "data/GameProperty.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/Trace.h"
#include "platform/services/GamesService.h"
#include "screens/MainPanel.h"
#include "services/GPGConstants.h"

namespace Kelvaran {
namespace {
using engine::games::GamesService;

// Null also when the main panel exists but is hidden, so a late rank is not written to a screen
// that is not showing.
MainPanel* ShowingMainPanel() {
  MainPanel* panel = RuntimeGameobject::Instance().mainPanel.get();
  return panel && panel->gameObject().activeInHierarchy() ? panel : nullptr;
}
}  // namespace

void GooglePlayServiceController::Initialize() {
  Singleton::Initialize();
  GPGConstants::Load();
  successAchivement.clear();
  const std::string stored = GameProperty::Instance().GetAchivementsJsonstring();
  if (!stored.empty()) {
    // Parsing without exceptions: broken text gives a discarded value, and the list simply stays
    // empty.
    const auto parsed = nlohmann::json::parse(stored, nullptr, false);
    if (!parsed.is_discarded() && parsed.is_array()) {
      for (const auto& e : parsed) {
        // An entry that is not a string is kept as its JSON text, so 7 becomes "7". Duplicates are
        // dropped and the first one keeps its place.
        std::string id = e.is_string() ? e.get<std::string>() : e.dump();
        if (std::find(successAchivement.begin(), successAchivement.end(), id) == successAchivement.end())
          successAchivement.push_back(std::move(id));
      }
    }
  }
  engine::StateDump::Register("gpg", [this] {
    return nlohmann::json{{"signedIn", IsAuthenticate()},
                          {"ban_gpg_login", GameProperty::Instance().GetBanGPGLogin()},
                          {"successAchivement", successAchivement},
                          {"lastRecordedScore", lastRecordedScore},
                          {"lastCheckedCombo", lastCheckedCombo},
                          {"lastCheckedCostumeCount", lastCheckedCostumeCount}};
  });
}

bool GooglePlayServiceController::IsAuthenticate() const { return GamesService::IsAuthenticated(); }

void GooglePlayServiceController::AuthenticateAndLoaddRanking(bool ignoreAttempt) {
  if (IsAuthenticate()) {
    LoadUsersAndDisplay();
    return;
  }
  // A failed sign-in sets this ban, so later attempts stop here unless the caller passes
  // ignoreAttempt. A successful sign-in lifts it.
  if (GameProperty::Instance().GetBanGPGLogin() && !ignoreAttempt) return;
  GamesService::Activate();
  GamesService::Authenticate([](bool success) { GooglePlayServiceController::Instance().OnSignedIn(success); });
}

void GooglePlayServiceController::OnSignedIn(bool success) {
  if (MainPanel* panel = RuntimeGameobject::Instance().mainPanel.get()) panel->ToggleGPGButtons(success);
  GameProperty& profile = GameProperty::Instance();
  if (!success) {
    profile.SetBanGPGLogin(true);
    return;
  }
  profile.SetBanGPGLogin(false);
  bestScoreLeaderboard = std::make_shared<engine::games::Leaderboard>();
  bestScoreLeaderboard->id = GPGConstants::leaderboard_scores;
  bestScoreLeaderboard->userScope = engine::games::UserScope::Global;
  bestScoreLeaderboard->timeScope = engine::games::TimeScope::AllTime;
  // The filter needs the local user's identifier, so the query is built only after sign-in has
  // succeeded.
  bestScoreLeaderboard->userFilter = {GamesService::LocalUserId()};
  LoadUsersAndDisplay();
}

void GooglePlayServiceController::LoadUsersAndDisplay() {
  // The query exists only after OnSignedIn has run; without it there is nothing to load, even when
  // the service reports a signed-in user.
  if (!IsAuthenticate() || !bestScoreLeaderboard) return;
  if (MainPanel* panel = RuntimeGameobject::Instance().mainPanel.get()) {
    // The rank button gives way to the activity indicator while the scores load.
    SetActive(panel->tooltipRankButton, false);
    SetActive(panel->rankActivityIndicatorView, true);
  }
  // The callback shares ownership of this board, so it reads the one it asked for even if another
  // sign-in has since replaced the member.
  auto board = bestScoreLeaderboard;
  GamesService::LoadScores(board, [board](bool success) {
    // A failed load has no entry: rank 0, which the main screen shows as " ---".
    const int rank = success ? board->localUserScore.rank : 0;
    if (MainPanel* panel = ShowingMainPanel()) panel->SetRank(rank);
  });
}

void GooglePlayServiceController::RecordScore(int64_t score) {
  // Noted before the sign-in check, so the state dump shows the score even when it is not sent. An
  // unsent score is not queued.
  lastRecordedScore = score;
  if (!IsAuthenticate()) return;
  GamesService::ReportScore(score, GPGConstants::leaderboard_scores, nullptr);
}

void GooglePlayServiceController::ShowLeaderboard() { GamesService::ShowLeaderboardUI(GPGConstants::leaderboard_scores); }
void GooglePlayServiceController::ShowAchivement() { GamesService::ShowAchievementsUI(); }

void GooglePlayServiceController::AchivementReportProgress(const std::string& name) {
  // An empty name is what the threshold functions below return when no step has been reached.
  if (!IsAuthenticate() || name.empty()) return;
  if (std::find(successAchivement.begin(), successAchivement.end(), name) != successAchivement.end()) return;
  // 100.0 is full progress, which unlocks the achievement. It is recorded only on success, so a
  // failed report is tried again at the next check that yields the same name.
  GamesService::ReportProgress(name, 100.0, [name](bool success) {
    if (!success) return;
    GooglePlayServiceController& self = GooglePlayServiceController::Instance();
    // Checked a second time because two reports of the same name can both be under way before the
    // first answer arrives.
    if (std::find(self.successAchivement.begin(), self.successAchivement.end(), name) != self.successAchivement.end())
      return;
    self.successAchivement.push_back(name);
    self.StoreAchievements();
  });
}

// Writes the whole list as the JSON array of strings that Initialize reads back.
void GooglePlayServiceController::StoreAchievements() {
  GameProperty::Instance().SetAchivementsJsonstring(nlohmann::json(successAchivement).dump());
}

// Tested from the highest step down, so only the highest one reached is returned: a combo of 250
// gives the achievement for 200, and those for 10, 50 and 100 are not reported by that check.
std::string GooglePlayServiceController::ComboAchievement(int combo) {
  if (combo >= 300) return GPGConstants::achievement_grumvald;
  if (combo >= 200) return GPGConstants::achievement_feel_my_power;
  if (combo >= 100) return GPGConstants::achievement_im_getting_excited;
  if (combo >= 50) return GPGConstants::achievement_im_getting_so_heated;
  if (combo >= 10) return GPGConstants::achievement_i_am_furious;
  return "";
}

// Same scheme: 12 costumes give the achievement for 10, and 4 give an empty string.
std::string GooglePlayServiceController::CostumeCountAchievement(int count) {
  if (count >= 20) return GPGConstants::achievement_costume_master;
  if (count >= 10) return GPGConstants::achievement_looking_goood;
  if (count >= 5) return GPGConstants::achievement_you_are_fashionable;
  return "";
}

void GooglePlayServiceController::CheckAchivementForCombo(int combo) {
  lastCheckedCombo = combo;
  AchivementReportProgress(ComboAchievement(combo));
}

void GooglePlayServiceController::CheckAchivementForCostumeCount(int count) {
  // Kept for the state dump whether or not a report follows.
  lastCheckedCostumeCount = count;
  AchivementReportProgress(CostumeCountAchievement(count));
}

}  // namespace Kelvaran
