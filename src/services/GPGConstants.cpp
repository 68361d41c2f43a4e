/*
 * Replaces the built-in identifiers with those of the settings; Load must run before the
 * identifiers are used, or the defaults are sent.
 */
#include "services/GPGConstants.h"

#include "platform/services/Settings.h"

namespace Kelvaran {

void GPGConstants::Load() {
  const auto read = [](std::string& constant, const char* name) {
    // The present value is its own fallback, so a name missing from the settings keeps its
    // default.
    constant = engine::Settings::GetString(std::string("gamesService.ids.") + name, constant);
  };
  read(leaderboard_scores, "leaderboard_scores");
  read(achievement_i_am_furious, "achievement_i_am_furious");
  read(achievement_im_getting_so_heated, "achievement_im_getting_so_heated");
  read(achievement_im_getting_excited, "achievement_im_getting_excited");
  read(achievement_feel_my_power, "achievement_feel_my_power");
  read(achievement_grumvald, "achievement_grumvald");
  read(achievement_you_are_fashionable, "achievement_you_are_fashionable");
  read(achievement_looking_goood, "achievement_looking_goood");
  read(achievement_costume_master, "achievement_costume_master");
}

}  // namespace Kelvaran
