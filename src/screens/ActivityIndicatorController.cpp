/*
 * Passes show, hide and open requests to the view that the screen controller holds at that moment,
 * and counts the time until the timeout. The view is looked up on each call and never stored, so a
 * replaced screen controller needs no new wiring.
 */
#include "screens/ActivityIndicatorController.h"

#include "game/RuntimeGameobject.h"
#include "platform/core/Time.h"
#include "screens/ActivityIndicatorView.h"
#include "screens/UIController.h"

namespace Kelvaran {

ActivityIndicatorView* ActivityIndicatorController::View() {
  const UIController* ui = RuntimeGameobject::Instance().uiController.get();
  return ui ? ui->activityIndicatorView.get() : nullptr;
}

void ActivityIndicatorController::Show() {
  elapseTime = 0;
  if (ActivityIndicatorView* view = View()) view->Show();
}

void ActivityIndicatorController::Hide() {
  if (ActivityIndicatorView* view = View()) view->Hide();
}

bool ActivityIndicatorController::Opened() const {
  const ActivityIndicatorView* view = View();
  return view && view->Opened();
}

void ActivityIndicatorController::Tick() {
  elapseTime += engine::Time::deltaTime();
  if (elapseTime >= TIMEOUT) {
    Hide();
    // Starts a new count, so a further tick does not hide the view again at once.
    elapseTime = 0;
  }
}

}  // namespace Kelvaran
