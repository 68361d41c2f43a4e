// The home screen and the panels opened from it: the costume shop, the upgrades and the daily screens
// (each built by its own file), settings, coupons, language and the side panels (quit, recommended
// games, links, rate). The main panel is built under the run's screens and the panels over them, so a
// panel opened from the game over draws on top.
#pragma once
#include <memory>

#include "game/RuntimeGameobject.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

namespace engine {
class Camera;
}  // namespace engine

namespace Kelvaran {
class GameController;
class CostumePanel;
class UIController;
class UpgradePanel;
}  // namespace Kelvaran

namespace scenes {

// The panels' scene objects; the buttons hold this and open what it names.
struct HomeScreens {
  engine::Ref<engine::GameObject> mainPanelObject, ingamePanelObject, gameoverPanelObject;
  engine::Ref<engine::GameObject> settingPanel, languagePanel, couponPanel;
  engine::Ref<engine::GameObject> recommandAppsPanel, socialSharePanel, ratePanel, quitPanel;
  engine::Ref<Kelvaran::CostumePanel> costumePanel;
  engine::Ref<Kelvaran::UpgradePanel> upgradePanel;
  // The scene's camera, which the costume shop lowers as it opens.
  engine::Ref<engine::Camera> mainCamera;
};

std::shared_ptr<HomeScreens> BuildMainPanel(engine::GameObject& canvas, Kelvaran::UIController& ui,
                                            engine::Ref<Kelvaran::GameController> game);
// After the run's screens: fill in ingamePanelObject, gameoverPanelObject and mainCamera first. Records
// the boost widget, the settings and the coupon entry in built.
void BuildHomePanels(engine::GameObject& canvas, Kelvaran::UIController& ui, const std::shared_ptr<HomeScreens>& home,
                     Kelvaran::MainSceneSlots& built);

}  // namespace scenes
