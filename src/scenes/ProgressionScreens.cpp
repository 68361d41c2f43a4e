/*
 * Builds the upgrade, mission, attendance and boost screens by attaching a component to objects
 * looked up by name in a layout, filling its fields and hooking its buttons to its methods. Each
 * screen follows the same course: open a LayoutBinder on a parent object, bind, then call Finish
 * last. The button handlers hold references to the components, so a component must live as long as
 * the buttons that call it. The mission and daily builders also register a reward with the ad
 * controller, which ties an ad placement to what it pays out.
 */
#include "scenes/ProgressionScreens.h"

#include <memory>
#include <string>

#include "battle/GaugeController.h"
#include "battle/GameController.h"
#include "daily/AttendanceCell.h"
#include "daily/AttendanceController.h"
#include "daily/AttendancePanel.h"
#include "daily/BoostController.h"
#include "daily/RubiBoostReward.h"
#include "platform/anim/Animator.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/NewMissionReward.h"
#include "progression/UpgradeCell.h"
#include "progression/UpgradePanel.h"
#include "scenes/LayoutBinder.h"
#include "scenes/RunScreens.h"
#include "screens/InGamePanel.h"
#include "screens/MissionPanel.h"
#include "screens/TextNumberCounter.h"
#include "screens/UIController.h"
#include "services/AdMobRewardADController.h"

namespace scenes {
using namespace engine;
using namespace Kelvaran;

namespace {
constexpr const char* kAttendanceCellTemplate = "AttendanceCell";

// Returns early when the name is already registered, so building the scene again does not register
// a second template. No cell is made here: the callback binds one on whatever root it is handed.
void RegisterAttendanceCell() {
  if (Templates::Find(kAttendanceCellTemplate)) return;
  Templates::Register(Template(kAttendanceCellTemplate, [](GameObject& root, const Template&) {
    LayoutBinder view("attendance_cell", root, {.onHost = true});
    auto& cell = root.AddComponent<AttendanceCell>();
    cell.dayText = &view.Text("dayText");
    cell.goldImage = &view.Image("goldImage");
    cell.checkMark = &view.Object("checkMark");
    view.Finish();
  }));
}
}  // namespace

// Reads home's main panel once, at this point, so home must already hold it when this is called.
UpgradePanel& BuildUpgradePanel(GameObject& canvas, const std::shared_ptr<HomeScreens>& home) {
  LayoutBinder view("upgrade", canvas);
  auto& panel = view.Object("UpgradePanel").AddComponent<UpgradePanel>();
  panel.mainPanel = home->mainPanelObject;
  // Binds one upgrade row. The name leads the object paths and the button prefix leads the button
  // names: "dexCell" with "Dex" gives "dexCell/DexBuyButton/daimondText" and the buttons
  // "DexBuyButton" and "DexAdButton". The buttons are looked up without the cell's name, so each
  // cell needs its own prefix.
  const auto cell = [&view](const std::string& name, const std::string& button, int type) -> UpgradeCell& {
    auto& c = view.Object(name).AddComponent<UpgradeCell>();
    c.upgradeType = type;
    c.daimondText = &view.Text(name + "/" + button + "BuyButton/daimondText");
    c.progressParentView = &view.Object(name + "/progressParentView");
    c.maxButton = &view.Object(name + "/maxButton");
    c.goldText = &view.Text(name + "/goldText");
    c.constraintScoreText = &view.Text(name + "/constraintScoreText");
    // Capturing c by reference binds to the component itself, not to the local name, so the
    // handler stays valid after this lambda returns.
    view.OnClick(button + "BuyButton", [&c] { c.BuyUsingDaimond(); });
    view.OnClick(button + "AdButton", [&c] { c.WatchAD(); });
    return c;
  };
  panel.attackSpeedCell = &cell("attackSpeedCell", "AttackSpeed", UpgradeInfo::ATTACK_SPEED);
  panel.dexCell = &cell("dexCell", "Dex", UpgradeInfo::DEX);
  // The prefix here is "Rage", not "RageCharge", so the layout's buttons must be named
  // RageBuyButton and RageAdButton.
  panel.rageChargeCell = &cell("rageChargeCell", "Rage", UpgradeInfo::RAGE);
  view.OnClick("UpgradePanelCloseButton", [&panel] { panel.BackAction(); });
  view.Finish();
  return panel;
}

// Expects the in-game panel to be bound already, since it takes the ruby text and the pause button
// from it; BuildRunScreens calls BindInGame first for that reason.
MissionPanel& BuildMissionPanel(InGamePanel& panel, const RunScreens& run) {
  LayoutBinder view("mission", panel.gameObject());
  auto& mission = view.Object("MissionPanel").AddComponent<MissionPanel>();
  mission.gamecontroller = run.game;
  mission.animator = view.Object("MissionPanel").GetComponent<Animator>();
  // Fills the six fields of one mission row through references to them, so the argument order must
  // match the parameters. With k as "kill" it binds "killGauge/fill", "killTitleText", "killText"
  // and so on.
  const auto row = [&view](const std::string& k, Ref<GaugeController>& gauge, Ref<ui::Text>& title, Ref<ui::Text>& text,
                           Ref<ui::Text>& diamond, Ref<GameObject>& badge, Ref<GameObject>& mark) {
    gauge = &view.Object(k + "Gauge/fill").AddComponent<GaugeController>();
    title = &view.Text(k + "TitleText");
    text = &view.Text(k + "Text");
    diamond = &view.Text(k + "DiamondText");
    view.Object(k + "DiamondText").AddComponent<TextNumberCounter>();
    badge = &view.Object(k + "RewardRoot");
    mark = &view.Object(k + "CompleteMark");
  };
  row("game", mission.gameGaugeController, mission.gameTitleText, mission.gameText, mission.gameDiamondText,
      mission.gameRewardRoot, mission.gameCompleteMark);
  row("kill", mission.killGaugeController, mission.killTitleText, mission.killText, mission.killDiamondText,
      mission.killRewardRoot, mission.killCompleteMark);
  row("skill", mission.skillGaugeController, mission.skillTitleText, mission.skillText, mission.skillDiamondText,
      mission.skillRewardRoot, mission.skillCompleteMark);
  mission.remainTimeText = &view.Text("remainTimeText");
  mission.recapRoot = &view.Object("recap");
  mission.recapText = &view.Text("recapText");
  // OnClick returns the button it bound, so the handler is hooked and the button's object recorded
  // in one step.
  mission.newMissionButton = &view.OnClick("NewMissionButton", [&mission] { mission.NewMissionButtonAction(); }).gameObject();
  mission.newMissionButtonText = &view.Text("newMissionButtonText");
  mission.nextButton = &view.OnClick("MissionNextButton", [&mission] { mission.NextButtonAction(); }).gameObject();
  // The run's ruby count at the top counts up with each reward.
  if (panel.rubiText) {
    // This text belongs to the in-game panel, which outlasts this builder's own layout work, so a
    // counter is added only if the text has none.
    mission.ingameTopText = panel.rubiText;
    if (!panel.rubiText->gameObject().GetComponent<TextNumberCounter>())
      panel.rubiText->gameObject().AddComponent<TextNumberCounter>();
  }
  // Searched from the in-game panel because the button is part of that layout, not of the mission
  // one. If the path is not found, pauseButton is simply left unset.
  if (Transform* pause = panel.transform().Find("topPanel/PauseButton")) mission.pauseButton = &pause->gameObject();
  panel.missionPanel = &mission.gameObject();
  // The controller takes ownership of the reward, which is given this panel's address; each build
  // registers a new reward for the panel it has just made.
  AdMobRewardADController::Instance().Register(AdMobRewardADController::NEW_MISSION,
                                               std::make_unique<NewMissionReward>(&mission));
  view.Finish();
  return mission;
}

Ref<BoostController> BuildDailyScreens(GameObject& canvas, UIController& ui, const std::shared_ptr<HomeScreens>& home) {
  // Must run before the Templates::Find below, which on a first build would otherwise have no cell
  // template to return.
  RegisterAttendanceCell();
  {
    LayoutBinder view("attendance", canvas);
    auto& panel = view.Object("AttendancePanel").AddComponent<AttendancePanel>();
    panel.contentView = &view.Object("contentView");
    panel.attendanceCellPrefebs = Templates::Find(kAttendanceCellTemplate);
    view.OnClick("AttendanceCloseButton", [&panel] { panel.BackAction(); });
    ui.attendancePanel = &panel;
    view.Finish();
  }
  // Stays empty when home has no main panel. The widget is then skipped, but the reward and the
  // dump sections are still registered, so callers must test the result.
  Ref<BoostController> widget;
  if (home->mainPanelObject) {
    LayoutBinder view("boost", *home->mainPanelObject);
    auto& boost = view.Object("BoostController").AddComponent<BoostController>();
    boost.timeText = &view.Text("timeText");
    boost.button = &view.OnClick("BoostButton", [&boost] { boost.ShowAds(); });
    view.Finish();
    widget = &boost;
  }
  AdMobRewardADController::Instance().Register(AdMobRewardADController::RUBI_BOOST, std::make_unique<RubiBoostReward>());
  // These callbacks capture nothing, so they keep no reference to the panels built above; the
  // boost one fetches its controller anew at each dump.
  StateDump::Register("missions", [] { return MissionPanel::DumpState(); });
  StateDump::Register("attendance", [] { return AttendanceController::DumpAttendance(); });
  StateDump::Register("boost", [] { return AttendanceController::Instance().DumpBoost(); });
  return widget;
}

}  // namespace scenes
