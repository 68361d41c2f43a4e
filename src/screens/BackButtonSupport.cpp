#include "screens/BackButtonSupport.h"

#include "platform/core/Trace.h"
#include "screens/BackButtonController.h"

namespace Kelvaran {

void BackButtonSupport::OnEnable() {
  BackButtonController::Instance().Push(this);
  engine::Trace::Event("screen", {{"name", gameObject().name()}, {"shown", true}});
}

void BackButtonSupport::OnDisable() {
  BackButtonController::Instance().Pop();
  engine::Trace::Event("screen", {{"name", gameObject().name()}, {"shown", false}});
}

void BackButtonSupport::BackAction() { gameObject().SetActive(false); }

}  // namespace Kelvaran
