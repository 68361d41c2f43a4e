/*
 * Builds the settings, language, recommended apps, share, rate and quit panels from their layouts
 * and records each panel's object in the shared HomeScreens. That record is how screens reach one
 * another: a button that opens another panel reads its slot in home when pressed, not when built,
 * so the settings can be built before the panels they open. Panels whose buttons only call their
 * own methods go through BuildLinks, while the others are bound by hand.
 */
#include "scenes/SidePanels.h"

#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/LayoutBinder.h"
#include "screens/LanguageCell.h"
#include "screens/QuitPanel.h"
#include "screens/RatePanel.h"
#include "screens/RecommandAppsPanel.h"
#include "screens/SelectLanguagePanel.h"
#include "screens/SettingPanel.h"
#include "screens/SocialSharePanel.h"
#include "services/ScreenShot.h"

namespace scenes {
using namespace engine;
using namespace Kelvaran;

namespace {
// Also the name of the object that takes the click in the cell's layout, so a change here must be
// matched there.
constexpr const char* kLanguageCellTemplate = "LanguageCell";

// Opens the panel that home names once it is built.
std::function<void()> Opener(const std::shared_ptr<HomeScreens>& home, Ref<GameObject> HomeScreens::*panel) {
  // The handler keeps its own shared_ptr, so home lives as long as the button does. The member
  // pointer picks the slot and is followed at each press: an opener for languagePanel made while
  // that slot is empty does nothing until BuildLanguagePanel fills it, then works without being
  // hooked again.
  return [home, panel] {
    if ((*home).*panel) ((*home).*panel)->SetActive(true);
  };
}

// Registers at most once, so building the language panel again is harmless here. The binding
// itself happens in the callback, on the root it receives.
void RegisterLanguageCell() {
  if (Templates::Find(kLanguageCellTemplate)) return;
  Templates::Register(Template(kLanguageCellTemplate, [](GameObject& root, const Template&) {
    LayoutBinder view("language_cell", root, {.onHost = true});
    auto& cell = root.AddComponent<LanguageCell>();
    view.OnClick(kLanguageCellTemplate, [&cell] { cell.ChangeLanguage(); });
    cell.title = &view.Text("title");
    view.Finish();
  }));
}
// A side panel whose buttons each call one operation of the panel; slot records the panel's object.
template <class Panel>
void BuildLinks(GameObject& canvas, const char* layout, const char* name, Ref<GameObject>& slot,
                std::initializer_list<std::pair<const char*, void (Panel::*)()>> buttons) {
  LayoutBinder view(layout, canvas);
  auto& panel = view.Object(name).AddComponent<Panel>();
  // A plain pair, not a structured binding: clang 14 cannot capture bindings in a lambda.
  for (const auto& entry : buttons) {
    // The member pointer is copied into a local so the handler can hold it by value; the list that
    // entry points into is gone once the builder returns.
    void (Panel::*action)() = entry.second;
    view.OnClick(entry.first, [&panel, action] { (panel.*action)(); });
  }
  // slot refers to the field in home itself, so this assignment is what lets other screens find
  // the panel.
  slot = &panel.gameObject();
  view.Finish();
}
}  // namespace

SettingPanel& BuildSettings(GameObject& canvas, const std::shared_ptr<HomeScreens>& home) {
  LayoutBinder view("settings", canvas);
  auto& panel = view.Object("SettingPanel").AddComponent<SettingPanel>();
  view.OnClick("SettingMusicToggle", [&panel] { panel.ToggleMusicOn(); });
  view.OnClick("SettingSoundToggle", [&panel] { panel.ToggleSoundOn(); });
  panel.musicOffImage = &view.Object("musicOffImage");
  panel.soundOffImage = &view.Object("soundOffImage");
  view.OnClick("ReduceMotionToggle", [&panel] { panel.ToggleReduceMotion(); });
  view.OnClick("LeftHandedToggle", [&panel] { panel.ToggleLeftHanded(); });
  panel.reduceMotionState = &view.Text("reduceMotionState");
  panel.leftHandedState = &view.Text("leftHandedState");
  // The language panel need not exist yet, because Opener looks it up at the press. The coupon and
  // links buttons below rely on the same thing.
  view.OnClick("LanguageButton", Opener(home, &HomeScreens::languagePanel));
  // Despite its name, this button runs MoreGameAction and does not open the panel recorded in
  // ratePanel.
  panel.moreGameButton = &view.OnClick("RateButton", [&panel] { panel.MoreGameAction(); }).gameObject();
  view.OnClick("CouponButton", Opener(home, &HomeScreens::couponPanel));
  view.OnClick("LinksButton", Opener(home, &HomeScreens::socialSharePanel));
  view.OnClick("SettingCloseButton", [&panel] { panel.BackAction(); });
  home->settingPanel = &panel.gameObject();
  view.Finish();
  return panel;
}

void BuildLanguagePanel(GameObject& canvas, const std::shared_ptr<HomeScreens>& home) {
  // Has to come before the Templates::Find below, or a first build would give the panel no cell
  // template.
  RegisterLanguageCell();
  LayoutBinder view("language", canvas);
  auto& panel = view.Object("SelectLanguagePanel").AddComponent<SelectLanguagePanel>();
  panel.contentView = &view.Object("contentView");
  panel.languageCellPrefebs = Templates::Find(kLanguageCellTemplate);
  view.OnClick("LanguageCloseButton", [&panel] { panel.BackAction(); });
  home->languagePanel = &panel.gameObject();
  view.Finish();
}

void BuildRecommendedApps(GameObject& canvas, const std::shared_ptr<HomeScreens>& home) {
  using P = RecommandAppsPanel;
  // The panel type is spelled out because the compiler cannot deduce it from the braced pairs.
  // Button names come from the layout and need not resemble the methods they call, so this table
  // is the place to check which does what.
  BuildLinks<P>(canvas, "recommended_apps", "RecommandAppsPanel", home->recommandAppsPanel,
                {{"AppsOrvendelButton", &P::LinkOrvendel}, {"AppsQuabbitButton", &P::LinkDrellwick},
                 {"AppsDeveloperButton", &P::LinkKelvaran}, {"AppsCloseButton", &P::BackAction}});
}

// Bound by hand rather than through BuildLinks, which can only call methods of the panel: two of
// the buttons here call a ScreenShot component placed on the same object.
void BuildSocialShare(GameObject& canvas, const std::shared_ptr<HomeScreens>& home) {
  LayoutBinder view("social_share", canvas);
  auto& panel = view.Object("SocialSharePanel").AddComponent<SocialSharePanel>();
  view.OnClick("ShareOrvendelButton", [&panel] { panel.LinkOrvendel(); });
  view.OnClick("ShareQuabbitButton", [&panel] { panel.LinkDrellwick(); });
  view.OnClick("ShareMoreGameButton", [&panel] { panel.MoreGameAction(); });
  view.OnClick("ShareCloseButton", [&panel] { panel.BackAction(); });
  // The greeting with the store link, and the screen kept as a picture in the data folder.
  auto& screenShot = panel.gameObject().AddComponent<ScreenShot>();
  view.OnClick("ShareLinkButton", [&screenShot] { screenShot.ShaerLink(); });
  view.OnClick("SaveToGalleryButton", [&screenShot] { screenShot.SaveToGallery(); });
  home->socialSharePanel = &panel.gameObject();
  view.Finish();
}

// The slot filled here is also read by the rate button on the game over screen, which does nothing
// while it is empty.
void BuildRate(GameObject& canvas, const std::shared_ptr<HomeScreens>& home) {
  using P = RatePanel;
  BuildLinks<P>(canvas, "rate", "RatePanel", home->ratePanel,
                {{"RateOkButton", &P::RateAction}, {"RateLaterButton", &P::LaterAction}});
}

void BuildQuit(GameObject& canvas, const std::shared_ptr<HomeScreens>& home) {
  using P = QuitPanel;
  // Each pair becomes one handler, so another button needs only another pair, provided its method
  // takes no arguments and returns nothing.
  BuildLinks<P>(canvas, "quit", "QuitPanel", home->quitPanel,
                {{"QuitOrvendelButton", &P::LinkOrvendel}, {"QuitQuabbitButton", &P::LinkDrellwick},
                 {"QuitButton", &P::QuitGame}, {"QuitCancelButton", &P::BackAction}});
}

}  // namespace scenes
