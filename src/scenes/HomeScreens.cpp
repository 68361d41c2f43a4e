/*
 * Builds the home screen in two stages that share one HomeScreens record. BuildMainPanel creates
 * the record and the main panel, whose buttons capture the record and look up their target only
 * when clicked, since those panels do not exist yet. BuildHomePanels then builds the other panels
 * on the same canvas and passes the record to their builders. The handlers' shared_ptr copies keep
 * the record alive after both functions have returned.
 */
#include "scenes/HomeScreens.h"

#include <memory>

#include "battle/GameController.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "costumes/CostumePanel.h"
#include "scenes/CostumeScreens.h"
#include "progression/UpgradePanel.h"
#include "scenes/LayoutBinder.h"
#include "scenes/ProgressionScreens.h"
#include "scenes/SidePanels.h"
#include "screens/ChargeRubiReward.h"
#include "screens/SettingPanel.h"
#include "screens/MainPanel.h"
#include "screens/UIController.h"
#include "services/AdMobRewardADController.h"
#include "startup/CouponPanel.h"

namespace scenes {
using namespace engine;
using namespace Kelvaran;

std::shared_ptr<HomeScreens> BuildMainPanel(GameObject& canvas, UIController& ui, Ref<GameController> game) {
  auto home = std::make_shared<HomeScreens>();
  LayoutBinder view("home", canvas);
  GameObject& obj = view.Object("MainPanel");
  auto& panel = obj.AddComponent<MainPanel>();
  ui.mainPanel = &panel;
  home->mainPanelObject = &obj;

  // The setting panel's reference is still empty when this handler is made, so it is read and
  // tested at click time; capturing its value here would keep the empty one.
  view.OnClick("SettingButton", [home] {
    if (home->settingPanel) home->settingPanel->SetActive(true);
  });
  view.OnClick("ShareButton", [&panel] { panel.ShareButtonAction(); });
  // The parent's name narrows the look-up: Layout::Find refuses a bare name that several objects
  // share.
  panel.rubiText = &view.Text("rubies/rubiText");
  ui.rubiTexts.push_back(panel.rubiText);
  view.OnClick("WatchAdButton", [&panel] { panel.WatchAdButtonAction(); });

  // Rank: the badge once the leaderboard reports a rank, the hint until then.
  panel.rankImage = &view.Image("rankImage");
  // The handler holds its own copy of the reference and does nothing when there is no game
  // controller.
  panel.tooltipRankButton = &view.OnClick("TooltipRankButton", [game] {
                                   if (game) game->ShowLeaderboard();
                                 }).gameObject();
  panel.rankText = &view.Text("rankText");
  panel.rankActivityIndicatorView = &view.Object("rankActivityIndicatorView");
  panel.rankSprites = {"rank_0", "rank_1", "rank_2", "rank_3", "rank_4", "rank_5", "rank_6"};
  panel.bestScoreText = &view.Text("bestScoreText");
  panel.totalScoreText = &view.Text("totalScoreText");

  // The games-service buttons in pairs: gray while signed out, green while signed in.
  const auto gamesService = [&view, game](const std::string& name, void (GameController::*show)(),
                                          Ref<GameObject>& gray, Ref<GameObject>& green) {
    // Captures copies, because show is a parameter of the outer lambda and is gone by the time a
    // button is clicked.
    const auto open = [game, show] {
      if (game) (game.get()->*show)();
    };
    // "RankButton" binds "GrayRankButton" and "GreenRankButton". Both get the same handler, so the
    // pair differs only in which button is shown.
    gray = &view.OnClick("Gray" + name, open).gameObject();
    green = &view.OnClick("Green" + name, open).gameObject();
  };
  gamesService("RankButton", &GameController::ShowLeaderboard, panel.grayRankButton, panel.greenRankButton);
  gamesService("AchivementButton", &GameController::ShowAchivement, panel.grayAchivementButton,
               panel.greenAchivementButton);
  view.OnClick("MoreGameButton", [&panel] { panel.MoreGameAction(); });

  view.OnClick("ShopButton", [home] {
    if (home->costumePanel) home->costumePanel->OpenFromMain();
  });
  panel.shopNewMark = &view.Object("shopNewMark");
  view.OnClick("UpgradeButton", [home] {
    if (home->upgradePanel) home->upgradePanel->OpenFromMain();
  });
  panel.rewardButton = &view.OnClick("RewardButton", [&panel] { panel.RewardButtonAction(); }).gameObject();
  view.OnClick("StartButton", [&panel] { panel.StartButtonAction(); });
  view.Finish();
  return home;
}

namespace {

// The entry field is engine behaviour on the layout's rect; its two texts come from the layout.
CouponPanel& BuildCouponPanel(GameObject& canvas, const std::shared_ptr<HomeScreens>& home) {
  LayoutBinder view("coupon", canvas);
  auto& panel = view.Object("CouponPanel").AddComponent<CouponPanel>();
  auto& field = view.Object("CouponInputField").AddComponent<ui::InputField>();
  field.characterLimit = 32;
  // Asked for by the end of the path, so that a "text" under some other object cannot make the
  // look-up ambiguous.
  field.textComponent = &view.Text("CouponInputField/text");
  field.placeholder = &view.Text("CouponInputField/placeholder");
  panel.inputField = &field;
  panel.submitButton = &view.OnClick("CouponSubmitButton", [&panel] { panel.VerifyCoupon(); });
  // Starts disabled along with the still empty field; this builder does not enable it again.
  panel.submitButton->interactable = false;
  view.OnClick("CouponCloseButton", [&panel] { panel.BackAction(); });
  home->couponPanel = &panel.gameObject();
  view.Finish();
  return panel;
}

}  // namespace

void BuildHomePanels(GameObject& canvas, UIController& ui, const std::shared_ptr<HomeScreens>& home,
                     MainSceneSlots& built) {
  // BuildMainPanel must have run on the same UIController, since it is what sets mainPanel.
  MainPanel& panel = *ui.mainPanel;
  // Rubies for an advertisement, asked for by the main screen, the costume shop and the upgrade cells.
  AdMobRewardADController::Instance().Register(AdMobRewardADController::CHARGE_RUBI, std::make_unique<ChargeRubiReward>());
  // The camera reference is copied into the call, so a mainCamera set in home after this line
  // would not reach the shop, and its camera positions would stay unset.
  home->costumePanel = &BuildCostumePanel(canvas, ui, home->mainCamera);
  home->upgradePanel = &BuildUpgradePanel(canvas, home);
  built.boostController = BuildDailyScreens(canvas, ui, home);
  built.settingPanel = &BuildSettings(canvas, home);
  built.couponPanel = &BuildCouponPanel(canvas, home);
  BuildLanguagePanel(canvas, home);
  BuildRecommendedApps(canvas, home);
  BuildSocialShare(canvas, home);
  BuildRate(canvas, home);
  BuildQuit(canvas, home);
  // These two copies come after the builders that receive home; taken before them, they would copy
  // references that are still empty.
  panel.recommandAppsPanel = home->recommandAppsPanel;
  ui.quitPanel = home->quitPanel;
}

}  // namespace scenes
