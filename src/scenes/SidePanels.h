// The panels around the home screen, one builder each: each reads its layout (assets/layouts) and binds
// the panel's behaviour to the objects by name, recording the panel in home.
#pragma once
#include <memory>
#include <string>

#include "scenes/HomeScreens.h"


namespace Kelvaran {
class SettingPanel;
}  // namespace Kelvaran

namespace scenes {

Kelvaran::SettingPanel& BuildSettings(engine::GameObject& canvas, const std::shared_ptr<HomeScreens>& home);
void BuildLanguagePanel(engine::GameObject& canvas, const std::shared_ptr<HomeScreens>& home);
void BuildRecommendedApps(engine::GameObject& canvas, const std::shared_ptr<HomeScreens>& home);
void BuildSocialShare(engine::GameObject& canvas, const std::shared_ptr<HomeScreens>& home);
void BuildRate(engine::GameObject& canvas, const std::shared_ptr<HomeScreens>& home);
// The back key on the home screen asks before quitting.
void BuildQuit(engine::GameObject& canvas, const std::shared_ptr<HomeScreens>& home);

}  // namespace scenes
