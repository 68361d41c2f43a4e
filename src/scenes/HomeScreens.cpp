#include "scenes/HomeScreens.h"

#include "battle/GameController.h"
#include "data/Util.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "scenes/SceneKit.h"
#include "screens/LanguageCell.h"
#include "screens/MainPanel.h"
#include "screens/QuitPanel.h"
#include "screens/RatePanel.h"
#include "screens/RecommandAppsPanel.h"
#include "screens/SelectLanguagePanel.h"
#include "screens/SettingPanel.h"
#include "screens/SocialSharePanel.h"
#include "screens/UIController.h"
#include "screens/UpcomingPanel.h"
#include "startup/CouponPanel.h"

namespace scenes {
using namespace engine;
using namespace Kelvaran;

namespace {
std::string T(const char* key) { return Util::LocalizedText(key); }

const Color kGold = Color::FromHex("ffd23f");
constexpr const char* kLanguageCellTemplate = "LanguageCell";

template <class Panel>
Panel& Screen(GameObject& canvas, const std::string& name) {
  GameObject& obj = UiStretch(canvas, name);
  obj.SetActive(false);
  return obj.AddComponent<Panel>();
}

// The button pair of a games-service screen: gray while signed out, green while signed in.
void GamesServiceButtons(GameObject& column, const std::string& name, const std::string& icon,
                         const std::string& caption, Vector2 offset, Ref<GameController> game,
                         void (GameController::*show)(), Ref<GameObject>& gray, Ref<GameObject>& green) {
  auto open = [game, show] {
    if (game) (game.get()->*show)();
  };
  auto& grayButton = UiIconButton(column, "Gray" + name, icon, caption, {0.5f, 0.5f}, offset, open);
  grayButton.gameObject().GetComponent<ui::Image>()->SetColor(Color{0.6f, 0.6f, 0.65f, 1});
  auto& greenButton = UiIconButton(column, "Green" + name, icon, caption, {0.5f, 0.5f}, offset, open);
  greenButton.gameObject().GetComponent<ui::Image>()->SetColor(Color::FromHex("7ee07a"));
  gray = &grayButton.gameObject();
  green = &greenButton.gameObject();
}

void RegisterLanguageCell() {
  if (Templates::Find(kLanguageCellTemplate)) return;
  Templates::Register(Template(kLanguageCellTemplate, [](GameObject& root, const Template&) {
    auto& rt = root.AddComponent<ui::RectTransform>();
    rt.sizeDelta = {640, 150};
    UiImage(root, "ui_button");
    auto& cell = root.AddComponent<LanguageCell>();
    root.AddComponent<ui::Button>().onClick.AddListener([&cell] { cell.ChangeLanguage(); });
    cell.title = &UiText(UiStretch(root, "title"), "", 60);
  }));
}

UpcomingPanel& BuildUpcoming(GameObject& canvas, const std::string& name, const std::string& title, const std::shared_ptr<HomeScreens>& home) {
  auto& panel = Screen<UpcomingPanel>(canvas, name);
  GameObject& window = UiWindow(panel.gameObject(), {900, 700}, title);
  UiText(UiRect(window, "message", {0.5f, 0.5f}, {0, 0}, {760, 200}), T("ui_coming_soon"), 56);
  UiCloseButton(window, name + "CloseButton", [&panel] { panel.BackAction(); });
  panel.mainPanel = home->mainPanelObject;
  panel.ingamePanel = home->ingamePanelObject;
  panel.gameoverPanel = home->gameoverPanelObject;
  return panel;
}

// The coupon entry: a text field for the code, the submit button, the close control.
void BuildCouponPanel(GameObject& canvas, const std::shared_ptr<HomeScreens>& home) {
  auto& panel = Screen<CouponPanel>(canvas, "CouponPanel");
  GameObject& window = UiWindow(panel.gameObject(), {900, 760}, T("ui_coupon"));
  GameObject& entry = UiRect(window, "CouponInputField", {0.5f, 0.5f}, {0, 40}, {720, 150});
  UiImage(entry, "ui_button", Color{0.12f, 0.09f, 0.25f, 1});
  auto& field = entry.AddComponent<ui::InputField>();
  field.characterLimit = 32;
  auto& hint = UiText(UiStretch(entry, "placeholder"), T("ui_coupon_hint"), 48, Color{1, 1, 1, 0.45f});
  hint.raycastTarget = false;
  auto& typed = UiText(UiStretch(entry, "text"), "", 56);
  typed.raycastTarget = false;
  field.textComponent = &typed;
  field.placeholder = &hint;
  panel.inputField = &field;
  panel.submitButton = &UiButton(window, "CouponSubmitButton", T("ui_submit"), {0.5f, 0}, {0, 80}, {420, 150},
                                 [&panel] { panel.VerifyCoupon(); });
  panel.submitButton->interactable = false;
  UiCloseButton(window, "CouponCloseButton", [&panel] { panel.BackAction(); });
  home->couponPanel = &panel.gameObject();
}

void BuildLanguagePanel(GameObject& canvas, const std::shared_ptr<HomeScreens>& home) {
  RegisterLanguageCell();
  auto& panel = Screen<SelectLanguagePanel>(canvas, "SelectLanguagePanel");
  GameObject& window = UiWindow(panel.gameObject(), {860, 1000}, T("ui_language"));
  GameObject& list = UiRect(window, "contentView", {0.5f, 1}, {0, -220}, {700, 700});
  list.AddComponent<ui::VerticalLayoutGroup>().spacing = 30;
  panel.contentView = &list;
  panel.languageCellPrefebs = Templates::Find(kLanguageCellTemplate);
  UiCloseButton(window, "LanguageCloseButton", [&panel] { panel.BackAction(); });
  home->languagePanel = &panel.gameObject();
}

void BuildSettings(GameObject& canvas, const std::shared_ptr<HomeScreens>& home) {
  auto& panel = Screen<SettingPanel>(canvas, "SettingPanel");
  GameObject& window = UiWindow(panel.gameObject(), {900, 1320}, T("ui_settings"));
  auto& music = UiIconButton(window, "SettingMusicToggle", "icon_music", T("ui_music"), {0.5f, 1}, {-170, -260},
                             [&panel] { panel.ToggleMusicOn(); }, 200);
  auto& sound = UiIconButton(window, "SettingSoundToggle", "icon_sound", T("ui_sound"), {0.5f, 1}, {170, -260},
                             [&panel] { panel.ToggleSoundOn(); }, 200);
  // The off markers darken their switch.
  for (auto [button, field, name] : {std::tuple{&music, &panel.musicOffImage, "musicOffImage"},
                                     std::tuple{&sound, &panel.soundOffImage, "soundOffImage"}}) {
    GameObject& off = UiStretch(button->gameObject(), name);
    UiImage(off, "ui_dim", Color{0, 0, 0, 0.6f}).raycastTarget = false;
    off.SetActive(false);
    *field = &off;
  }
  GameObject& column = UiRect(window, "buttons", {0.5f, 0}, {0, 60}, {620, 660});
  const auto row = [&column](const char* name, const std::string& label, float y, std::function<void()> onClick) {
    return &UiButton(column, name, label, {0.5f, 0}, {0, y}, {620, 140}, std::move(onClick)).gameObject();
  };
  row("LanguageButton", T("ui_language"), 510, [home] {
    if (home->languagePanel) home->languagePanel->SetActive(true);
  });
  panel.moreGameButton = row("RateButton", T("ui_rate"), 340, [&panel] { panel.MoreGameAction(); });
  row("CouponButton", T("ui_coupon"), 170, [home] {
    if (home->couponPanel) home->couponPanel->SetActive(true);
  });
  row("LinksButton", T("ui_links"), 0, [home] {
    if (home->socialSharePanel) home->socialSharePanel->SetActive(true);
  });
  UiCloseButton(window, "SettingCloseButton", [&panel] { panel.BackAction(); });
  home->settingPanel = &panel.gameObject();
}

// A sibling game: its name on a wide button that opens its store page.
void GameLink(GameObject& window, const std::string& name, const std::string& title, float y, std::function<void()> onClick) {
  auto& button = UiButton(window, name, "", {0.5f, 0.5f}, {0, y}, {700, 170}, std::move(onClick));
  UiImage(UiRect(button.gameObject(), "icon", {0, 0.5f}, {30, 0}, {120, 120}), "icon_more_games").raycastTarget = false;
  UiText(UiRect(button.gameObject(), "label", {0.5f, 0.5f}, {60, 0}, {480, 120}), title, 64).raycastTarget = false;
}

void BuildSidePanels(GameObject& canvas, const std::shared_ptr<HomeScreens>& home) {
  auto& apps = Screen<RecommandAppsPanel>(canvas, "RecommandAppsPanel");
  GameObject& appsWindow = UiWindow(apps.gameObject(), {900, 1100}, T("ui_recommended"));
  GameLink(appsWindow, "AppsOrvendelButton", T("game_orvendel"), 190, [&apps] { apps.LinkOrvendel(); });
  GameLink(appsWindow, "AppsQuabbitButton", T("game_quabbit"), -10, [&apps] { apps.LinkDrellwick(); });
  UiButton(appsWindow, "AppsDeveloperButton", T("ui_developer_page"), {0.5f, 0.5f}, {0, -250}, {620, 150},
           [&apps] { apps.LinkKelvaran(); });
  UiCloseButton(appsWindow, "AppsCloseButton", [&apps] { apps.BackAction(); });
  home->recommandAppsPanel = &apps.gameObject();

  auto& share = Screen<SocialSharePanel>(canvas, "SocialSharePanel");
  GameObject& shareWindow = UiWindow(share.gameObject(), {900, 1100}, T("ui_links"));
  UiText(UiRect(shareWindow, "message", {0.5f, 1}, {0, -200}, {760, 100}), T("ui_follow"), 44).raycastTarget = false;
  GameLink(shareWindow, "ShareOrvendelButton", T("game_orvendel"), 130, [&share] { share.LinkOrvendel(); });
  GameLink(shareWindow, "ShareQuabbitButton", T("game_quabbit"), -70, [&share] { share.LinkDrellwick(); });
  UiButton(shareWindow, "ShareMoreGameButton", T("ui_developer_page"), {0.5f, 0.5f}, {0, -300}, {620, 150},
           [&share] { share.MoreGameAction(); });
  UiCloseButton(shareWindow, "ShareCloseButton", [&share] { share.BackAction(); });
  home->socialSharePanel = &share.gameObject();

  auto& rate = Screen<RatePanel>(canvas, "RatePanel");
  GameObject& rateWindow = UiWindow(rate.gameObject(), {900, 800}, T("ui_rate"));
  UiText(UiRect(rateWindow, "message", {0.5f, 0.5f}, {0, 90}, {780, 220}), T("ui_rate_question"), 52).raycastTarget = false;
  UiButton(rateWindow, "RateOkButton", T("ui_rate"), {0.5f, 0}, {170, 80}, {320, 150}, [&rate] { rate.RateAction(); });
  UiButton(rateWindow, "RateLaterButton", T("ui_later"), {0.5f, 0}, {-170, 80}, {320, 150}, [&rate] { rate.LaterAction(); });
  home->ratePanel = &rate.gameObject();

  // The back key on the home screen asks before quitting.
  auto& quit = Screen<QuitPanel>(canvas, "QuitPanel");
  GameObject& quitWindow = UiWindow(quit.gameObject(), {900, 1100}, T("ui_quit_question"));
  UiText(UiRect(quitWindow, "message", {0.5f, 1}, {0, -190}, {760, 80}), T("ui_recommended"), 44).raycastTarget = false;
  GameLink(quitWindow, "QuitOrvendelButton", T("game_orvendel"), 230, [&quit] { quit.LinkOrvendel(); });
  GameLink(quitWindow, "QuitQuabbitButton", T("game_quabbit"), 30, [&quit] { quit.LinkDrellwick(); });
  UiButton(quitWindow, "QuitButton", T("ui_quit"), {0.5f, 0}, {170, 80}, {320, 150}, [&quit] { quit.QuitGame(); });
  UiButton(quitWindow, "QuitCancelButton", T("ui_back"), {0.5f, 0}, {-170, 80}, {320, 150}, [&quit] { quit.BackAction(); });
  home->quitPanel = &quit.gameObject();
}

}  // namespace

std::shared_ptr<HomeScreens> BuildMainPanel(GameObject& canvas, UIController& ui, Ref<GameController> game) {
  auto home = std::make_shared<HomeScreens>();
  GameObject& obj = UiStretch(canvas, "MainPanel");
  auto& panel = obj.AddComponent<MainPanel>();
  ui.mainPanel = &panel;
  home->mainPanelObject = &obj;

  // Top bar: settings and share on the left, the rubies with their advertisement on the right.
  UiIconButton(obj, "SettingButton", "icon_settings", "", {0, 1}, {40, -40}, [home] {
    if (home->settingPanel) home->settingPanel->SetActive(true);
  });
  UiIconButton(obj, "ShareButton", "icon_share", "", {0, 1}, {220, -40}, [&panel] { panel.ShareButtonAction(); });
  GameObject& rubies = UiRect(obj, "rubies", {1, 1}, {-190, -50}, {330, 130});
  UiImage(rubies, "ui_button", Color{0.2f, 0.15f, 0.35f, 0.9f});
  UiImage(UiRect(rubies, "icon", {0, 0.5f}, {20, 0}, {90, 90}), "ui_ruby").raycastTarget = false;
  GameObject& rubiObj = UiRect(rubies, "rubiText", {1, 0.5f}, {-20, 0}, {200, 100});
  panel.rubiText = &UiText(rubiObj, "0", 64);
  panel.rubiText->alignment = ui::TextAnchor::MiddleRight;
  ui.rubiTexts.push_back(panel.rubiText);
  UiIconButton(obj, "WatchAdButton", "icon_video", "", {1, 1}, {-40, -40}, [&panel] { panel.WatchAdButtonAction(); }, 140);

  UiText(UiRect(obj, "title", {0.5f, 1}, {0, -200}, {1000, 240}), T("ui_title"), 150, kGold).raycastTarget = false;

  // A soft plate keeps the rank and scores readable on every backdrop.
  UiImage(UiRect(obj, "scorePlate", {0.5f, 1}, {0, -430}, {900, 370}), "ui_dim", Color{0.08f, 0.05f, 0.2f, 0.3f})
      .raycastTarget = false;
  // Rank: the badge once the leaderboard reports a rank, the hint until then.
  GameObject& rank = UiRect(obj, "rank", {0.5f, 1}, {0, -450}, {760, 160});
  GameObject& badge = UiRect(rank, "rankImage", {0, 0.5f}, {0, 0}, {160, 160});
  panel.rankImage = &UiImage(badge, "rank_1");
  panel.rankImage->raycastTarget = false;
  auto& tooltip = UiButton(rank, "TooltipRankButton", "", {0, 0.5f}, {0, 0}, {160, 160}, [game] {
    if (game) game->ShowLeaderboard();
  });
  tooltip.gameObject().GetComponent<ui::Image>()->SetSprite("ui_tooltip");
  UiText(UiStretch(tooltip.gameObject(), "label"), "?", 90, Color::FromHex("1c1433"));
  // The hint sits beside the bubble, under the rank text.
  GameObject& hint = UiRect(tooltip.gameObject(), "hint", {1, 0.5f}, {30, -50}, {580, 60});
  hint.GetComponent<ui::RectTransform>()->pivot = {0, 0.5f};
  UiText(hint, T("ui_rank_hint"), 36, Color::FromHex("fff3b0")).alignment = ui::TextAnchor::MiddleLeft;
  panel.tooltipRankButton = &tooltip.gameObject();
  GameObject& rankTextObj = UiRect(rank, "rankText", {1, 0.5f}, {0, 20}, {570, 100});
  panel.rankText = &UiText(rankTextObj, "", 64);
  panel.rankText->alignment = ui::TextAnchor::MiddleLeft;
  GameObject& spinner = UiRect(rank, "rankActivityIndicatorView", {1, 0.5f}, {0, -50}, {570, 60});
  UiText(spinner, "...", 48).alignment = ui::TextAnchor::MiddleLeft;
  spinner.SetActive(false);
  panel.rankActivityIndicatorView = &spinner;
  panel.rankSprites = {"rank_0", "rank_1", "rank_2", "rank_3", "rank_4", "rank_5", "rank_6"};

  GameObject& best = UiRect(obj, "bestScoreText", {0.5f, 1}, {0, -640}, {900, 80});
  panel.bestScoreText = &UiText(best, "", 56);
  GameObject& total = UiRect(obj, "totalScoreText", {0.5f, 1}, {0, -720}, {900, 70});
  panel.totalScoreText = &UiText(total, "", 46, Color::FromHex("e8e2ff"));

  // The columns beside the hero.
  GameObject& left = UiRect(obj, "leftColumn", {0, 0.5f}, {70, -130}, {150, 700});
  GamesServiceButtons(left, "RankButton", "icon_leaderboard", T("ui_leaderboard"), {0, 230}, game,
                      &GameController::ShowLeaderboard, panel.grayRankButton, panel.greenRankButton);
  GamesServiceButtons(left, "AchivementButton", "icon_achievement", T("ui_achievements"), {0, 0}, game,
                      &GameController::ShowAchivement, panel.grayAchivementButton, panel.greenAchivementButton);
  UiIconButton(left, "MoreGameButton", "icon_more_games", T("ui_more_games"), {0.5f, 0.5f}, {0, -230},
               [&panel] { panel.MoreGameAction(); });

  GameObject& right = UiRect(obj, "rightColumn", {1, 0.5f}, {-70, -130}, {150, 700});
  auto& shop = UiIconButton(right, "ShopButton", "icon_shop", T("ui_shop"), {0.5f, 0.5f}, {0, 230}, [home] {
    if (home->costumePanel) home->costumePanel->OpenFromMain();
  });
  GameObject& mark = UiRect(shop.gameObject(), "shopNewMark", {1, 1}, {20, 20}, {64, 64});
  UiImage(mark, "ui_new_mark").raycastTarget = false;
  mark.SetActive(false);
  panel.shopNewMark = &mark;
  UiIconButton(right, "UpgradeButton", "icon_upgrade", T("ui_upgrade"), {0.5f, 0.5f}, {0, 0}, [home] {
    if (home->upgradePanel) home->upgradePanel->OpenFromMain();
  });
  panel.rewardButton = &UiIconButton(right, "RewardButton", "icon_gift", T("ui_free_drop"), {0.5f, 0.5f}, {0, -230},
                                     [&panel] { panel.RewardButtonAction(); })
                            .gameObject();

  // The bottom band stays free for the banner.
  UiButton(obj, "StartButton", T("ui_play"), {0.5f, 0}, {0, 210}, {560, 190}, [&panel] { panel.StartButtonAction(); })
      .gameObject()
      .GetComponentInChildren<ui::Text>()
      ->fontSize = 84;
  return home;
}

void BuildHomePanels(GameObject& canvas, UIController& ui, const std::shared_ptr<HomeScreens>& home) {
  MainPanel& panel = *ui.mainPanel;
  home->costumePanel = &BuildUpcoming(canvas, "CostumePanel", T("ui_costumes"), home);
  home->upgradePanel = &BuildUpcoming(canvas, "UpgradePanel", T("ui_upgrade"), home);
  BuildSettings(canvas, home);
  BuildCouponPanel(canvas, home);
  BuildLanguagePanel(canvas, home);
  BuildSidePanels(canvas, home);
  panel.recommandAppsPanel = home->recommandAppsPanel;
  ui.quitPanel = home->quitPanel;
}

}  // namespace scenes
