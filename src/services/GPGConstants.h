// The games service's identifiers: the deployment's settings ("gamesService.ids" in settings.json),
// read by Load at the games-service controller's start; the defaults are the shipped settings' values.
#pragma once
#include <string>

namespace Kelvaran {

class GPGConstants {
 public:
  static inline std::string leaderboard_scores = "zorblast_best_score";
  static inline std::string achievement_i_am_furious = "zorblast_ach_furious";
  static inline std::string achievement_im_getting_so_heated = "zorblast_ach_so_heated";
  static inline std::string achievement_im_getting_excited = "zorblast_ach_excited";
  static inline std::string achievement_feel_my_power = "zorblast_ach_feel_my_power";
  static inline std::string achievement_grumvald = "zorblast_ach_grumvald";
  static inline std::string achievement_you_are_fashionable = "zorblast_ach_fashionable";
  static inline std::string achievement_looking_goood = "zorblast_ach_looking_good";
  static inline std::string achievement_costume_master = "zorblast_ach_costume_master";

  static void Load();
};

}  // namespace Kelvaran
