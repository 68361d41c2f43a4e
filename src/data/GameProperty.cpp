/*
 * Stores settings, progress and balances, each under its own key, through EncryptedPlayerPrefs. A
 * getter returns its default both when the entry was never written and when its check fails, so
 * callers cannot tell the two apart. Many accessors just forward; others cap a value, keep a
 * second entry in step, convert a timestamp to text, call a hook or request a save. Changes of the
 * Rubi balance all meet in ChangeRubi, which reads and writes in one transaction, while the other
 * Add methods read first and then write.
 */
#include "data/GameProperty.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "BuildSettings.h"
#include "data/EncryptedPlayerPrefs.h"
#include "platform/core/Trace.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/Resources.h"

namespace Kelvaran {
namespace {
using Prefs = EncryptedPlayerPrefs;

// The general form with up to 15 significant digits ("%.15g"), independent of the C locale.
std::string TimestampText(double timestamp) {
  // The longest result is 22 characters: a sign, 15 digits, a point and an exponent such as e-308.
  char buf[32];
  // Digits beyond the fifteenth are rounded away: 1700000000.123456 is kept as 1700000000.12346.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, timestamp, std::chars_format::general, 15);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

double TimestampValue(const std::string& text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number. An empty text, which is what a missing entry reads as, gives
  // 0, and so does "12x".
  return ec == std::errc() && end == text.data() + text.size() ? value : 0.0;
}

void Call(const std::function<void()>& hook) {
  // Calling an empty std::function throws, so a hook that nobody has set is skipped.
  if (hook) hook();
}
}  // namespace

void GameProperty::Initialize() {
  Singleton::Initialize();
  // Each stored entry refers to its table key by position, so reordering the table can fail
  // existing checks just as changing a key can.
  EncryptedPlayerPrefs::keys.assign(build_settings::kProfileKeyTable.begin(), build_settings::kProfileKeyTable.end());
}

std::string GameProperty::GetWavePattern() {
  std::string pattern = Prefs::GetString(WAVE_PATTERN);
  // An empty stored pattern counts as none, so SetWavePattern("") brings the packed text back. The
  // result is empty when that is missing as well.
  if (!pattern.empty()) return pattern;
  return engine::Resources::LoadText("waveInfo").value_or(std::string());
}
void GameProperty::SetWavePattern(std::string_view json) { Prefs::SetString(WAVE_PATTERN, json); }
// The version is an entry apart from the pattern: when GetWavePattern falls back to the packed
// text, this still returns the stored number. Whoever replaces the pattern must set both.
int GameProperty::GetWaveVersion() { return Prefs::GetInt(WAVE_VERSION); }
void GameProperty::SetWaveVersion(int version) { Prefs::SetInt(WAVE_VERSION, version); }

int GameProperty::GetRubi() { return Prefs::GetInt(RUBI); }
// Goes through ChangeRubi to get the same limits, trace and refresh as a drop; a negative value is
// stored as 0.
void GameProperty::SetRubi(int value) {
  ChangeRubi([value](long long) { return static_cast<long long>(value); }, "set");
}
void GameProperty::AddRubi(int delta, std::string_view reason) {
  // Summed wide so that a balance near INT_MAX plus a drop cannot wrap.
  ChangeRubi([delta](long long before) { return before + delta; }, reason);
}
// The change works on long long and its result is limited to 0..INT_MAX before it is stored. The
// difference traced is the one that took effect, not the one asked for: adding -50 to a balance of
// 30 stores 0 and traces -30.
void GameProperty::ChangeRubi(const std::function<long long(long long)>& change, std::string_view reason) {
  int before = 0;
  // One read-modify-write transaction, so another writer of the file cannot slip in between.
  const int balance = Prefs::UpdateInt(RUBI, 0, [&](int stored) {
    // Taken inside the transaction, so the difference is measured against the very balance that
    // was replaced.
    before = stored;
    return static_cast<int>(std::clamp<long long>(change(stored), 0, std::numeric_limits<int>::max()));
  });
  // Traced once committed, so a reader of the trace never sees a balance the profile does not hold.
  if (balance != before)
    engine::PlayerPrefs::AfterCommit([delta = static_cast<long long>(balance) - before, balance,
                                      reason = std::string(reason)] {
      // The callback owns a copy of reason, so it does not rely on the caller's view still being
      // valid when it runs.
      engine::Trace::Event("rubi", {{"delta", delta}, {"balance", balance}, {"reason", reason}});
    });
  // Called after the update, and also when the balance stayed the same.
  Call(refreshRubiText);
}
int GameProperty::GetBestScore() { return Prefs::GetInt(BEST_SCORE); }
// Stores the score as given; comparing it with the previous best is up to the caller.
void GameProperty::SetBestScore(int score) { Prefs::SetInt(BEST_SCORE, score); }
int GameProperty::GetTotalScore() { return Prefs::GetInt(TOTAL_SCORE); }
// A total that is missing or fails its check counts as 0, so the new total is then just value.
void GameProperty::AddTotalScore(int value) { Prefs::SetInt(TOTAL_SCORE, GetTotalScore() + value); }
int GameProperty::GetCostumeID() { return Prefs::GetInt(COSTUME_ID, DEFAULT_COSTUME_ID); }
void GameProperty::SetCostumeID(int id) { Prefs::SetInt(COSTUME_ID, id); }

bool GameProperty::GetSoundOn() { return Prefs::GetBool(SOUND_ON, true); }
void GameProperty::SetSoundOn(bool on) {
  Prefs::SetBool(SOUND_ON, on);
  // The hook comes after the write, so a listener that reads GetSoundOn gets the new setting.
  // SetMusicOn calls no hook.
  Call(refreshVoiceAudioSource);
}
bool GameProperty::GetMusicOn() { return Prefs::GetBool(MUSIC_ON, true); }
void GameProperty::SetMusicOn(bool on) { Prefs::SetBool(MUSIC_ON, on); }

// Without a valid entry the list holds the single id 10000. The JSON setters store their text
// unparsed, so the caller must pass well-formed JSON.
std::string GameProperty::GetOpenCostumeList() { return Prefs::GetString(OPEN_COSTUME_LIST, "[10000]"); }
void GameProperty::SetOpenCostumeList(std::string_view json) { Prefs::SetString(OPEN_COSTUME_LIST, json); }
std::string GameProperty::GetUsedSkillCodes() { return Prefs::GetString(USED_SKILL_CODES, "[]"); }
void GameProperty::SetUsedSkillCodes(std::string_view json) { Prefs::SetString(USED_SKILL_CODES, json); }

int GameProperty::GetGamePlayCount() { return Prefs::GetInt(GAME_PLAY_COUNT); }
void GameProperty::SetGamePlayCount(int count) { Prefs::SetInt(GAME_PLAY_COUNT, count); }
void GameProperty::AddGamePlayCount() { SetGamePlayCount(GetGamePlayCount() + 1); }
// The default is the upper limit, so a new profile starts with the full count and not with 0.
int GameProperty::GetConnectRewardCount() { return Prefs::GetInt(CONNECT_REWARD_COUNT, MAX_CONNECTION_GOLD); }
void GameProperty::SetConnectRewardCount(int count) {
  // Capped at the top only: one below the limit plus 3 stores the limit, whereas a negative count
  // is stored as it is.
  Prefs::SetInt(CONNECT_REWARD_COUNT, std::min(count, MAX_CONNECTION_GOLD));
}
void GameProperty::AddConnectRewardCount(int value) { SetConnectRewardCount(GetConnectRewardCount() + value); }
bool GameProperty::GetDidShowTutorial() { return Prefs::GetBool(DID_SHOW_TUTORIAL, false); }
void GameProperty::SetDidShowTutorial(bool shown) { Prefs::SetBool(DID_SHOW_TUTORIAL, shown); }
int GameProperty::GetRanking() { return Prefs::GetInt(RANKING); }
void GameProperty::SetRanking(int ranking) { Prefs::SetInt(RANKING, ranking); }

// The upgrade levels start at 0 and are stored without a range check, so the caller has to keep
// them within bounds.
int GameProperty::GetUpgradeAttackSpeed() { return Prefs::GetInt(UPGRADE_ATTACKSPEED); }
void GameProperty::SetUpgradeAttackSpeed(int level) { Prefs::SetInt(UPGRADE_ATTACKSPEED, level); }
int GameProperty::GetUpgradeDex() { return Prefs::GetInt(UPGRADE_DEX); }
void GameProperty::SetUpgradeDex(int level) { Prefs::SetInt(UPGRADE_DEX, level); }
int GameProperty::GetUpgradeRage() { return Prefs::GetInt(UPGRADE_RAGE); }
void GameProperty::SetUpgradeRage(int level) { Prefs::SetInt(UPGRADE_RAGE, level); }

std::string GameProperty::GetLanguageCode() { return Prefs::GetString(LANGUAGE_CODE); }
void GameProperty::SetLanguageCode(std::string_view code) { Prefs::SetString(LANGUAGE_CODE, code); }
std::string GameProperty::GetAchivementsJsonstring() { return Prefs::GetString(ACHIVEMENTS_JSONSTRING, "[]"); }
void GameProperty::SetAchivementsJsonstring(std::string_view json) { Prefs::SetString(ACHIVEMENTS_JSONSTRING, json); }

int GameProperty::GetMaxAttendanceDays() { return Prefs::GetInt(MAX_ATTENDANCE_DAYS, 1); }
void GameProperty::SetMaxAttendanceDays(int days) { Prefs::SetInt(MAX_ATTENDANCE_DAYS, days); }
int GameProperty::GetAttendanceDays() { return Prefs::GetInt(ATTENDANCE_DAYS); }
void GameProperty::SetAttendanceDays(int days) {
  // Keeps the maximum from falling behind the current count. With a maximum of 3, setting 5 raises
  // both to 5; setting 1 afterwards leaves the maximum at 5. It is raised first, so a stop between
  // the two writes leaves it ahead, not behind. SetMaxAttendanceDays has no such guard of its own.
  if (days > GetMaxAttendanceDays()) SetMaxAttendanceDays(days);
  Prefs::SetInt(ATTENDANCE_DAYS, days);
}
double GameProperty::GetAttendanceStartTimestamp() { return TimestampValue(Prefs::GetString(ATTENDANCE_START_TIMESTAMP)); }
void GameProperty::SetAttendanceStartTimestamp(double timestamp) {
  // The preference layer takes integers, booleans and texts, so a timestamp is stored as decimal
  // text. One never set reads back as 0.
  Prefs::SetString(ATTENDANCE_START_TIMESTAMP, TimestampText(timestamp));
}
double GameProperty::GetMissionStartTimestamp() { return TimestampValue(Prefs::GetString(MISSION_START_TIMESTAMP)); }
void GameProperty::SetMissionStartTimestamp(double timestamp) {
  Prefs::SetString(MISSION_START_TIMESTAMP, TimestampText(timestamp));
}

// Count, info index and rewarded flag are independent entries for games, enemy kills and skills
// alike. Setting a new index resets neither the count nor the flag; a caller that moves on to
// another mission has to write those as well.
int GameProperty::GetMissionGameCount() { return Prefs::GetInt(MISSION_GAME_COUNT); }
void GameProperty::SetMissionGameCount(int count) { Prefs::SetInt(MISSION_GAME_COUNT, count); }
int GameProperty::GetMissionEnemykillCount() { return Prefs::GetInt(MISSION_ENEMYKILL_COUNT); }
void GameProperty::SetMissionEnemykillCount(int count) { Prefs::SetInt(MISSION_ENEMYKILL_COUNT, count); }
int GameProperty::GetMissionSkillCount() { return Prefs::GetInt(MISSION_SKILL_COUNT); }
void GameProperty::SetMissionSkillCount(int count) { Prefs::SetInt(MISSION_SKILL_COUNT, count); }
int GameProperty::GetMissionGameInfoIndex() { return Prefs::GetInt(MISSION_GAMEINFO_INDEX); }
void GameProperty::SetMissionGameInfoIndex(int index) { Prefs::SetInt(MISSION_GAMEINFO_INDEX, index); }
int GameProperty::GetMissionEnemykillInfoIndex() { return Prefs::GetInt(MISSION_ENEMYKILLINFO_INDEX); }
void GameProperty::SetMissionEnemykillInfoIndex(int index) { Prefs::SetInt(MISSION_ENEMYKILLINFO_INDEX, index); }
int GameProperty::GetMissionSkillInfoIndex() { return Prefs::GetInt(MISSION_SKILLINFO_INEDX); }
void GameProperty::SetMissionSkillInfoIndex(int index) { Prefs::SetInt(MISSION_SKILLINFO_INEDX, index); }
bool GameProperty::GetMissionGameRewarded() { return Prefs::GetBool(MISSION_GAME_REWARDED, false); }
void GameProperty::SetMissionGameRewarded(bool rewarded) { Prefs::SetBool(MISSION_GAME_REWARDED, rewarded); }
bool GameProperty::GetMissionEnemykillRewarded() { return Prefs::GetBool(MISSION_ENEMKILL_REWARDED, false); }
void GameProperty::SetMissionEnemykillRewarded(bool rewarded) { Prefs::SetBool(MISSION_ENEMKILL_REWARDED, rewarded); }
bool GameProperty::GetMissionSkillRewarded() { return Prefs::GetBool(MISSION_SKILL_REWARDED, false); }
void GameProperty::SetMissionSkillRewarded(bool rewarded) { Prefs::SetBool(MISSION_SKILL_REWARDED, rewarded); }

int GameProperty::GetNumAdsMission() { return Prefs::GetInt(NUM_ADS_MISSION); }
// Returns the count just stored, which saves the caller a second read.
int GameProperty::AddNumAdsMission() {
  const int count = GetNumAdsMission() + 1;
  Prefs::SetInt(NUM_ADS_MISSION, count);
  return count;
}
int GameProperty::GetSessionCount() { return Prefs::GetInt(SESSION_COUNT); }
void GameProperty::AddSessionCount() { Prefs::SetInt(SESSION_COUNT, GetSessionCount() + 1); }

bool GameProperty::GetBanGPGLogin() { return Prefs::GetBool(BAN_GPG_LOGIN, false); }
void GameProperty::SetBanGPGLogin(bool banned) {
  Prefs::SetBool(BAN_GPG_LOGIN, banned);
  // Must follow the write, or the save would not include it. SetNumRatePopup and SetDidRate
  // request the same waiting save; the other setters here leave saving to the store.
  engine::PlayerPrefs::Save(engine::PlayerPrefs::SaveMode::kWait);
}
int GameProperty::GetNumRatePopup() { return Prefs::GetInt(NUM_RATE_POPUP); }
void GameProperty::SetNumRatePopup(int count) {
  Prefs::SetInt(NUM_RATE_POPUP, count);
  engine::PlayerPrefs::Save(engine::PlayerPrefs::SaveMode::kWait);
}
bool GameProperty::GetDidRate() { return Prefs::GetBool(DID_RATE, false); }
void GameProperty::SetDidRate(bool rated) {
  Prefs::SetBool(DID_RATE, rated);
  engine::PlayerPrefs::Save(engine::PlayerPrefs::SaveMode::kWait);
}

// Empty when no valid configuration is stored, so callers must handle that before parsing.
std::string GameProperty::GetJsonGameConfig() { return Prefs::GetString(JSON_GAME_CONFIG); }
void GameProperty::SaveJsonGameConfig(std::string_view json) { Prefs::SetString(JSON_GAME_CONFIG, json); }

bool GameProperty::GetReduceMotion() { return Prefs::GetBool(REDUCE_MOTION, false); }
void GameProperty::SetReduceMotion(bool on) { Prefs::SetBool(REDUCE_MOTION, on); }
bool GameProperty::GetLeftHanded() { return Prefs::GetBool(LEFT_HANDED, false); }
void GameProperty::SetLeftHanded(bool on) { Prefs::SetBool(LEFT_HANDED, on); }

// Nothing here creates an id: the result is empty until SetInstallID has stored one, and again if
// its check fails.
std::string GameProperty::GetInstallID() { return Prefs::GetString(INSTALL_ID); }
void GameProperty::SetInstallID(std::string_view id) { Prefs::SetString(INSTALL_ID, id); }
std::string GameProperty::GetPendingCoupon() { return Prefs::GetString(PENDING_COUPON); }
// There is no separate way to clear the code; storing an empty text makes it read as if none were
// pending.
void GameProperty::SetPendingCoupon(std::string_view code) { Prefs::SetString(PENDING_COUPON, code); }
std::string GameProperty::GetRedeemedCoupons() { return Prefs::GetString(REDEEMED_COUPONS, "[]"); }
// Replaces the whole list, so adding a coupon means reading the list, extending it and writing it
// back.
void GameProperty::SetRedeemedCoupons(std::string_view json) { Prefs::SetString(REDEEMED_COUPONS, json); }

}  // namespace Kelvaran
