/*
 * Ties the screens to the shared singletons and reports what is open. Awake registers the
 * controller and installs two process-wide hooks, the balance refresh and the state dump; Start
 * then sets which panels show. From there a change of the balance comes in through the hook and
 * goes out to the ruby texts. OnDestroy takes the hooks down again, but leaves them alone once a
 * newer controller has registered.
 */
#include "screens/UIController.h"

#include <algorithm>

#include "battle/GameController.h"
#include "battle/Hero.h"
#include "battle/PrefebsController.h"
#include "data/GameProperty.h"
#include "data/Util.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/ui/Text.h"
#include "screens/ActivityIndicatorController.h"
#include "screens/ActivityIndicatorView.h"
#include "screens/AlertView.h"
#include "screens/AlertViewController.h"
#include "screens/BackButtonController.h"
#include "screens/GameoverPanel.h"
#include "screens/InGamePanel.h"
#include "screens/InformPanel.h"
#include "screens/MainPanel.h"
#include "services/AudioController.h"

namespace Kelvaran {
namespace {
constexpr const char* kDumpSection = "screens";
}  // namespace

void UIController::Awake() {
  // Before any panel writes a text: a language change reloads the scene to get here.
  Util::ApplyStoredLanguage();
  RuntimeGameobject::Instance().uiController = this;
  // The hooks can outlive this controller, so they hold a Ref and test it on each call: once the
  // controller is gone, a refresh does nothing and a dump gives an empty object.
  const engine::Ref<UIController> self(this);
  // Every change of the balance, wherever it comes from, shows in the texts of the newest controller.
  GameProperty::Instance().refreshRubiText = [self] {
    if (self) self->RefreshRubiText();
  };
  // The battle reaches the run's screens through the panel this holds, hidden as it starts.
  if (ingamePanel) RuntimeGameobject::Instance().battleScreens = ingamePanel;
  engine::StateDump::Register(kDumpSection, [self] { return self ? self->DumpState() : nlohmann::json::object(); });
}

void UIController::OnDestroy() {
  // After a scene reload the new controller may have registered before the old one is destroyed.
  // Clearing the hooks then would cut off the new one.
  if (!IsCurrent()) return;
  GameProperty::Instance().refreshRubiText = nullptr;
  engine::StateDump::Unregister(kDumpSection);
}

// An empty registration counts as current too, so the last controller still removes its hooks.
bool UIController::IsCurrent() const {
  const UIController* registered = RuntimeGameobject::Instance().uiController.get();
  return !registered || registered == this;
}

void UIController::Start() {
  if (faderPanel) faderPanel->SetActive(true);
  SetActive(PanelObject(ingamePanel), false);
  SetActive(PanelObject(mainPanel), true);
}

void UIController::Update() {
  if (activityIndicatorView && activityIndicatorView->Opened()) ActivityIndicatorController::Instance().Tick();
}

// The count is formatted once and written to each text that is set; unset entries of rubiTexts are
// skipped.
void UIController::RefreshRubiText() {
  const std::string text = Util::ToFormattedThousands(GameProperty::Instance().GetRubi());
  if (ingamePanel && ingamePanel->rubiText) ingamePanel->rubiText->SetText(text);
  for (auto& rubiText : rubiTexts)
    if (rubiText) rubiText->SetText(text);
}

void UIController::PlayBuyCostumeEffect() {
  auto& registry = RuntimeGameobject::Instance();
  AudioController::Play(&AudioController::buyCostume);
  const PrefebsController* prefebs = registry.prefebsController.get();
  const Hero* hero = registry.hero.get();
  // The sound has already been asked for, so a missing prefab, hero or head object costs only the
  // visual effect.
  if (prefebs && prefebs->buyCostumeEffect && hero && hero->headPostionObject)
    engine::Instantiate(*prefebs->buyCostumeEffect, &hero->headPostionObject->transform());
}

void UIController::ShowAttendancePanel() { SetActive(PanelObject(attendancePanel), true); }

std::string UIController::FormattedThousands(int value) { return Util::ToFormattedThousands(value); }

nlohmann::json UIController::DumpState() const {
  // The order here is the order of the names in the dump. Entries may be null; the loop below
  // skips them.
  std::vector<engine::GameObject*> candidates = {
      PanelObject(mainPanel), PanelObject(ingamePanel), quitPanel.get(), PanelObject(costumePanel),
      faderPanel.get(), PanelObject(attendancePanel), PanelObject(activityIndicatorView),
      clickToStartPanel.get(), PanelObject(informPanel)};
  if (const InGamePanel* ingame = ingamePanel.get()) {
    candidates.push_back(ingame->retryPanel.get());
    candidates.push_back(ingame->missionPanel.get());
    candidates.push_back(PanelObject(ingame->gameoverPanel));
    candidates.push_back(PanelObject(ingame->pausePanel));
  }
  std::vector<std::string> panels;
  // Judged by the whole hierarchy: a panel that is itself active under a hidden parent is not
  // listed.
  for (const engine::GameObject* panel : candidates)
    if (panel && panel->activeInHierarchy()) panels.push_back(panel->name());
  // Participants this controller does not hold (settings, upgrades, ...) are open while on the stack.
  const std::vector<std::string> stack = BackButtonController::Instance().StackNames();
  // A panel that is both held here and on the stack is listed once: with {A} found above and a
  // stack of {A, B}, the result is {A, B}.
  for (const std::string& name : stack)
    if (std::find(panels.begin(), panels.end(), name) == panels.end()) panels.push_back(name);
  if (AlertViewController::IsShowing()) panels.push_back(AlertView::TEMPLATE_NAME);
  return {{"panels", panels}, {"backStack", stack}, {"timeScale", engine::Time::timeScale()}};
}

}  // namespace Kelvaran
