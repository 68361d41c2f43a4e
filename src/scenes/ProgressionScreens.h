// The progression and daily screens, one builder each: the upgrade screen and the attendance calendar
// over the main screen, the boost widget on it, and the mission screen of a run's end.
#pragma once
#include <memory>

#include "platform/core/Scene.h"
#include "scenes/HomeScreens.h"

namespace Kelvaran {
class BoostController;
class InGamePanel;
class MissionPanel;
class UIController;
class UpgradePanel;
}  // namespace Kelvaran

namespace scenes {

struct RunScreens;

Kelvaran::UpgradePanel& BuildUpgradePanel(engine::GameObject& canvas, const std::shared_ptr<HomeScreens>& home);
// Inside the in-game panel; the game over it leads to is set once that is built.
Kelvaran::MissionPanel& BuildMissionPanel(Kelvaran::InGamePanel& panel, const RunScreens& run);
// The calendar (the screens' controller shows it) and the boost widget on the main panel. Also
// registers the state dump sections "missions", "attendance" and "boost". Returns the boost widget.
engine::Ref<Kelvaran::BoostController> BuildDailyScreens(engine::GameObject& canvas, Kelvaran::UIController& ui,
                                                         const std::shared_ptr<HomeScreens>& home);

}  // namespace scenes
