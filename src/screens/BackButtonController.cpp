/*
 * Decides what one press of the back key does. Tick checks in a fixed order: the key itself, an
 * open alert or activity indicator, the top live entry of the stack, and last the fallback for an
 * empty stack. The fallback depends on which panels are visible at that moment, read through
 * RuntimeGameobject.
 */
#include "screens/BackButtonController.h"

#include "game/RuntimeGameobject.h"
#include "platform/core/Input.h"
#include "screens/ActivityIndicatorController.h"
#include "screens/AlertViewController.h"
#include "screens/GameoverPanel.h"
#include "screens/InGamePanel.h"
#include "screens/UIController.h"

namespace Kelvaran {
namespace {
InGamePanel* IngamePanel() { return RuntimeGameobject::Instance().ingamePanel.get(); }

// Tests the whole parent chain: a panel switched on under a hidden parent does not count as
// showing.
bool Showing(const engine::GameObject* object) { return object && object->activeInHierarchy(); }
}  // namespace

void BackButtonController::Initialize() {
  Singleton::Initialize();
  backStack.clear();
}

void BackButtonController::Push(engine::Ref<BackButtonInterface> bb) { backStack.push_back(std::move(bb)); }

void BackButtonController::Pop() {
  if (!backStack.empty()) backStack.pop_back();
}

void BackButtonController::Tick() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  if (AlertViewController::Instance().IsActive() || ActivityIndicatorController::Instance().Opened()) return;
  // A participant destroyed out of order can never act again; left on top it would swallow every press.
  while (!backStack.empty() && !backStack.back()) backStack.pop_back();
  if (!backStack.empty()) {
    // It leaves the stack only when its panel is disabled.
    const engine::Ref<BackButtonInterface> top = backStack.back();
    // The Ref was copied out of the stack because this call can disable the panel, and the disable
    // pops the entry while the call is still running.
    top->BackAction();
    return;
  }
  switch (NoParticipantAction()) {
    case FALLBACK::NOTHING:
      break;
    case FALLBACK::PAUSE:
      if (const InGamePanel* ingame = IngamePanel())
        if (engine::GameObject* pause = UIController::PanelObject(ingame->pausePanel)) pause->SetActive(true);
      break;
    case FALLBACK::QUIT:
      if (const UIController* ui = RuntimeGameobject::Instance().uiController.get(); ui && ui->quitPanel)
        ui->quitPanel->SetActive(true);
      break;
  }
}

// The order matters. The mission panel is tested first, so it blocks the key even while the
// in-game panel shows; the game-over panel is tested only inside a visible in-game panel, where it
// turns PAUSE into NOTHING.
BackButtonController::FALLBACK BackButtonController::NoParticipantAction() const {
  const InGamePanel* ingame = IngamePanel();
  if (ingame && Showing(ingame->missionPanel.get())) return FALLBACK::NOTHING;
  if (ingame && Showing(&ingame->gameObject())) {
    const GameoverPanel* gameover = ingame->gameoverPanel.get();
    return gameover && Showing(&gameover->gameObject()) ? FALLBACK::NOTHING : FALLBACK::PAUSE;
  }
  return FALLBACK::QUIT;
}

std::vector<std::string> BackButtonController::StackNames() const {
  std::vector<std::string> names;
  for (const auto& entry : backStack) {
    const engine::GameObject* object = UIController::PanelObject(entry);
    // An entry without an object gives an empty name, so the list keeps the length of the stack.
    names.push_back(object ? object->name() : "");
  }
  return names;
}

}  // namespace Kelvaran
