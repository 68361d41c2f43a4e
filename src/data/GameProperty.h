// The player profile: every stored key with its type and default, one getter and setter per key, and
// the read-modify-write operations. Values live in the preference store through EncryptedPlayerPrefs;
// nothing is cached here, so every getter reads the store anew and every setter writes through.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "data/Singleton.h"

namespace Kelvaran {

class GameProperty : public Singleton<GameProperty> {
 public:
  static constexpr std::string_view WAVE_PATTERN = "wave_pattern";
  static constexpr std::string_view WAVE_VERSION = "wave_version";
  static constexpr std::string_view RUBI = "rubi";
  static constexpr std::string_view BEST_SCORE = "best_score";
  static constexpr std::string_view TOTAL_SCORE = "total_score";
  static constexpr std::string_view COSTUME_ID = "costume_id";
  static constexpr std::string_view SOUND_ON = "sound_on";
  static constexpr std::string_view MUSIC_ON = "music_on";
  static constexpr std::string_view OPEN_COSTUME_LIST = "open_costume_list";
  static constexpr std::string_view USED_SKILL_CODES = "used_skill_codes";
  static constexpr std::string_view GAME_PLAY_COUNT = "game_count";
  static constexpr std::string_view CONNECT_REWARD_COUNT = "connect_reward_count";
  static constexpr std::string_view DID_SHOW_TUTORIAL = "did_show_tutorial";
  static constexpr std::string_view RANKING = "ranking";
  static constexpr std::string_view UPGRADE_ATTACKSPEED = "upgrade_attackspeed";
  static constexpr std::string_view UPGRADE_DEX = "upgrade_dex";
  static constexpr std::string_view UPGRADE_RAGE = "upgrade_rage";
  static constexpr std::string_view LANGUAGE_CODE = "language_code";
  static constexpr std::string_view ACHIVEMENTS_JSONSTRING = "achivements_jsonstring";
  static constexpr std::string_view MAX_ATTENDANCE_DAYS = "max_attendance_days";
  static constexpr std::string_view ATTENDANCE_DAYS = "attendance_days";
  static constexpr std::string_view ATTENDANCE_START_TIMESTAMP = "attendance_start_timestamp";
  static constexpr std::string_view MISSION_START_TIMESTAMP = "mission_start_timestamp";
  static constexpr std::string_view MISSION_GAME_COUNT = "mission_game_count";
  static constexpr std::string_view MISSION_ENEMYKILL_COUNT = "mission_enemykill_count";
  static constexpr std::string_view MISSION_SKILL_COUNT = "mission_skill_count";
  static constexpr std::string_view MISSION_GAMEINFO_INDEX = "mission_gameinfo_index";
  static constexpr std::string_view MISSION_ENEMYKILLINFO_INDEX = "mission_enemykillinfo_index";
  static constexpr std::string_view MISSION_SKILLINFO_INEDX = "mission_skillinfo_index";
  static constexpr std::string_view MISSION_GAME_REWARDED = "mission_game_rewarded";
  static constexpr std::string_view MISSION_ENEMKILL_REWARDED = "mission_enemkill_rewarded";
  static constexpr std::string_view MISSION_SKILL_REWARDED = "mission_skill_rewarded";
  static constexpr std::string_view NUM_ADS_MISSION = "num_ads_mission";
  static constexpr std::string_view SESSION_COUNT = "session_count";
  static constexpr std::string_view BAN_GPG_LOGIN = "ban_gpg_login";
  static constexpr std::string_view NUM_RATE_POPUP = "num_rate_popup";
  static constexpr std::string_view DID_RATE = "did_rate";
  static constexpr std::string_view JSON_GAME_CONFIG = "json_game_config";
  static constexpr std::string_view REDUCE_MOTION = "reduce_motion";
  static constexpr std::string_view LEFT_HANDED = "left_handed";
  static constexpr std::string_view INSTALL_ID = "install_id";
  static constexpr std::string_view PENDING_COUPON = "pending_coupon";
  static constexpr std::string_view REDEEMED_COUPONS = "redeemed_coupons";

  // The connection reward's ceiling.
  static constexpr int MAX_CONNECTION_GOLD = 200;
  static constexpr int DEFAULT_COSTUME_ID = 10000;

  // Installed by the screens and the hero; empty until then. Called after the write.
  std::function<void()> refreshRubiText;          // by SetRubi and AddRubi (UIController.RefreshRubiText)
  std::function<void()> refreshVoiceAudioSource;  // by SetSoundOn (Hero.RefreshVoiceAudioSource)

  // Installs the key table into EncryptedPlayerPrefs.
  void Initialize() override;

  // The stored pattern when it is not empty, else the packed text asset "waveInfo".
  std::string GetWavePattern();
  void SetWavePattern(std::string_view json);
  int GetWaveVersion();
  void SetWaveVersion(int version);

  // Every change of the balance goes through these two: the result is kept within 0..INT_MAX, and once
  // it is stored the trace gets a "rubi" event with the change actually applied, the new balance and the
  // payer's reason ("drop", "free_drop", "retry", ...).
  int GetRubi();
  // An absolute balance (profile set-up); traced with the reason "set".
  void SetRubi(int value);
  // delta may be negative; a payment beyond the balance leaves 0, a gain beyond INT_MAX leaves INT_MAX.
  void AddRubi(int delta, std::string_view reason);
  int GetBestScore();
  void SetBestScore(int score);
  int GetTotalScore();
  void AddTotalScore(int value);
  int GetCostumeID();
  void SetCostumeID(int id);

  bool GetSoundOn();
  void SetSoundOn(bool on);
  bool GetMusicOn();
  void SetMusicOn(bool on);

  // JSON arrays of integer costume ids, stored as opaque texts.
  std::string GetOpenCostumeList();
  void SetOpenCostumeList(std::string_view json);
  std::string GetUsedSkillCodes();
  void SetUsedSkillCodes(std::string_view json);

  int GetGamePlayCount();
  void SetGamePlayCount(int count);
  void AddGamePlayCount();
  int GetConnectRewardCount();
  // Stores the smaller of count and MAX_CONNECTION_GOLD.
  void SetConnectRewardCount(int count);
  void AddConnectRewardCount(int value);
  bool GetDidShowTutorial();
  void SetDidShowTutorial(bool shown);
  int GetRanking();
  void SetRanking(int ranking);

  int GetUpgradeAttackSpeed();
  void SetUpgradeAttackSpeed(int level);
  int GetUpgradeDex();
  void SetUpgradeDex(int level);
  int GetUpgradeRage();
  void SetUpgradeRage(int level);

  std::string GetLanguageCode();
  void SetLanguageCode(std::string_view code);
  std::string GetAchivementsJsonstring();
  void SetAchivementsJsonstring(std::string_view json);

  int GetMaxAttendanceDays();
  void SetMaxAttendanceDays(int days);
  int GetAttendanceDays();
  // Raises the maximum first when days exceeds it.
  void SetAttendanceDays(int days);
  // Seconds since 1970, stored as the text of the double with up to 15 significant digits; 0 when empty.
  double GetAttendanceStartTimestamp();
  void SetAttendanceStartTimestamp(double timestamp);
  double GetMissionStartTimestamp();
  void SetMissionStartTimestamp(double timestamp);

  int GetMissionGameCount();
  void SetMissionGameCount(int count);
  int GetMissionEnemykillCount();
  void SetMissionEnemykillCount(int count);
  int GetMissionSkillCount();
  void SetMissionSkillCount(int count);
  int GetMissionGameInfoIndex();
  void SetMissionGameInfoIndex(int index);
  int GetMissionEnemykillInfoIndex();
  void SetMissionEnemykillInfoIndex(int index);
  int GetMissionSkillInfoIndex();
  void SetMissionSkillInfoIndex(int index);
  bool GetMissionGameRewarded();
  void SetMissionGameRewarded(bool rewarded);
  bool GetMissionEnemykillRewarded();
  void SetMissionEnemykillRewarded(bool rewarded);
  bool GetMissionSkillRewarded();
  void SetMissionSkillRewarded(bool rewarded);

  int GetNumAdsMission();
  // +1; returns the new count.
  int AddNumAdsMission();
  int GetSessionCount();
  void AddSessionCount();

  // Both flush the preference store at once.
  bool GetBanGPGLogin();
  void SetBanGPGLogin(bool banned);
  int GetNumRatePopup();
  void SetNumRatePopup(int count);
  // The player answered a rating dialog with stars (any count): the review prompt never comes again.
  bool GetDidRate();
  void SetDidRate(bool rated);

  // The last configuration document received, whole.
  std::string GetJsonGameConfig();
  void SaveJsonGameConfig(std::string_view json);

  // Player settings beside the sound switches: shakes and flashes toned down; the battle controls on
  // the left-hand side. Both off on a fresh profile.
  bool GetReduceMotion();
  void SetReduceMotion(bool on);
  bool GetLeftHanded();
  void SetLeftHanded(bool on);

  // This installation's id for the coupon server (startup/InstallId draws it); empty until drawn.
  std::string GetInstallID();
  void SetInstallID(std::string_view id);
  // The coupon code asked for and not yet answered for good; empty when none.
  std::string GetPendingCoupon();
  void SetPendingCoupon(std::string_view code);
  // JSON array of the coupon codes whose success was credited, stored as an opaque text.
  std::string GetRedeemedCoupons();
  void SetRedeemedCoupons(std::string_view json);

 private:
  friend class Singleton<GameProperty>;
  GameProperty() = default;
  void ChangeRubi(const std::function<long long(long long)>& change, std::string_view reason);
};

}  // namespace Kelvaran
