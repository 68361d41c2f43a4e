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
#include "screens/UpcomingPanel.h"

namespace scenes {
using namespace engine;
using namespace Kelvaran;

namespace {
constexpr const char* kLanguageCellTemplate = "LanguageCell";

// Opens the panel that home names once it is built.
std::function<void()> Opener(const std::shared_ptr<HomeScreens>& home, Ref<GameObject> HomeScreens::*panel) {
  return [home, panel] {
    if ((*home).*panel) ((*home).*panel)->SetActive(true);
  };
}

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
}  // namespace

UpcomingPanel& BuildUpcoming(GameObject& canvas, const std::string& layout, const std::string& name,
                             const std::shared_ptr<HomeScreens>& home) {
  LayoutBinder view(layout, canvas);
  auto& panel = view.Object(name).AddComponent<UpcomingPanel>();
  view.OnClick(name + "CloseButton", [&panel] { panel.BackAction(); });
  panel.mainPanel = home->mainPanelObject;
  panel.ingamePanel = home->ingamePanelObject;
  panel.gameoverPanel = home->gameoverPanelObject;
  view.Finish();
  return panel;
}

void BuildSettings(GameObject& canvas, const std::shared_ptr<HomeScreens>& home) {
  LayoutBinder view("settings", canvas);
  auto& panel = view.Object("SettingPanel").AddComponent<SettingPanel>();
  view.OnClick("SettingMusicToggle", [&panel] { panel.ToggleMusicOn(); });
  view.OnClick("SettingSoundToggle", [&panel] { panel.ToggleSoundOn(); });
  panel.musicOffImage = &view.Object("musicOffImage");
  panel.soundOffImage = &view.Object("soundOffImage");
  view.OnClick("LanguageButton", Opener(home, &HomeScreens::languagePanel));
  panel.moreGameButton = &view.OnClick("RateButton", [&panel] { panel.MoreGameAction(); }).gameObject();
  view.OnClick("CouponButton", Opener(home, &HomeScreens::couponPanel));
  view.OnClick("LinksButton", Opener(home, &HomeScreens::socialSharePanel));
  view.OnClick("SettingCloseButton", [&panel] { panel.BackAction(); });
  home->settingPanel = &panel.gameObject();
  view.Finish();
}

void BuildLanguagePanel(GameObject& canvas, const std::shared_ptr<HomeScreens>& home) {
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
  LayoutBinder view("recommended_apps", canvas);
  auto& apps = view.Object("RecommandAppsPanel").AddComponent<RecommandAppsPanel>();
  view.OnClick("AppsOrvendelButton", [&apps] { apps.LinkOrvendel(); });
  view.OnClick("AppsQuabbitButton", [&apps] { apps.LinkDrellwick(); });
  view.OnClick("AppsDeveloperButton", [&apps] { apps.LinkKelvaran(); });
  view.OnClick("AppsCloseButton", [&apps] { apps.BackAction(); });
  home->recommandAppsPanel = &apps.gameObject();
  view.Finish();
}

void BuildSocialShare(GameObject& canvas, const std::shared_ptr<HomeScreens>& home) {
  LayoutBinder view("social_share", canvas);
  auto& share = view.Object("SocialSharePanel").AddComponent<SocialSharePanel>();
  view.OnClick("ShareOrvendelButton", [&share] { share.LinkOrvendel(); });
  view.OnClick("ShareQuabbitButton", [&share] { share.LinkDrellwick(); });
  view.OnClick("ShareMoreGameButton", [&share] { share.MoreGameAction(); });
  view.OnClick("ShareCloseButton", [&share] { share.BackAction(); });
  home->socialSharePanel = &share.gameObject();
  view.Finish();
}

void BuildRate(GameObject& canvas, const std::shared_ptr<HomeScreens>& home) {
  LayoutBinder view("rate", canvas);
  auto& rate = view.Object("RatePanel").AddComponent<RatePanel>();
  view.OnClick("RateOkButton", [&rate] { rate.RateAction(); });
  view.OnClick("RateLaterButton", [&rate] { rate.LaterAction(); });
  home->ratePanel = &rate.gameObject();
  view.Finish();
}

void BuildQuit(GameObject& canvas, const std::shared_ptr<HomeScreens>& home) {
  LayoutBinder view("quit", canvas);
  auto& quit = view.Object("QuitPanel").AddComponent<QuitPanel>();
  view.OnClick("QuitOrvendelButton", [&quit] { quit.LinkOrvendel(); });
  view.OnClick("QuitQuabbitButton", [&quit] { quit.LinkDrellwick(); });
  view.OnClick("QuitButton", [&quit] { quit.QuitGame(); });
  view.OnClick("QuitCancelButton", [&quit] { quit.BackAction(); });
  home->quitPanel = &quit.gameObject();
  view.Finish();
}

}  // namespace scenes
