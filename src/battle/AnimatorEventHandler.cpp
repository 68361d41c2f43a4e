/*
 * Lets animations drive the scene by binding four event names to methods in Awake. One event
 * starts the enemy waves and brings the score back; the others destroy or hide objects.
 */
#include "battle/AnimatorEventHandler.h"

#include "battle/BattleScreens.h"
#include "battle/EmitController.h"
#include "battle/GameController.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/Scene.h"

namespace Kelvaran {

void AnimatorEventHandler::Awake() {
  // The strings must match the event names set in the animations.
  OnAnimationEvent("ActivateEmitController", [this] { ActivateEmitController(); });
  OnAnimationEvent("DestroyParent", [this] { DestroyParent(); });
  OnAnimationEvent("Destroy", [this] { Destroy(); });
  OnAnimationEvent("InActiveParent", [this] { InActiveParent(); });
}

void AnimatorEventHandler::ActivateEmitController() {
  if (EmitController* emitter = RuntimeGameobject::Instance().emitController.get())
    emitter->gameObject().SetActive(true);
  // PlayLetsCrush hid the score at the start of the run.
  if (BattleScreens* screens = GameController::Screens()) screens->ShowRootScoreText(true);
}

// An object without a parent ignores the event.
void AnimatorEventHandler::DestroyParent() {
  if (engine::Transform* parent = transform().parent()) engine::Destroy(&parent->gameObject());
}

void AnimatorEventHandler::Destroy() { engine::Destroy(&gameObject()); }

// Deactivates the parent instead of destroying it, so it can be switched on again.
void AnimatorEventHandler::InActiveParent() {
  if (engine::Transform* parent = transform().parent()) parent->gameObject().SetActive(false);
}

}  // namespace Kelvaran
