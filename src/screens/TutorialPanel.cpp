#include "screens/TutorialPanel.h"

#include "data/GameProperty.h"
#include "platform/core/Time.h"

namespace Kelvaran {

void TutorialPanel::OnEnable() {
  BackButtonSupport::OnEnable();
  engine::Time::SetTimeScale(0.0f);
}

void TutorialPanel::OnDisable() {
  BackButtonSupport::OnDisable();
  // Not the battle's 1.3: the run goes on at 1 until the in-game panel or the pause panel sets it.
  if (!isPendingDestroy()) engine::Time::SetTimeScale(1.0f);
}

void TutorialPanel::BackAction() {
  BackButtonSupport::BackAction();
  CloseTutorial();
}

void TutorialPanel::CloseTutorial() {
  GameProperty::Instance().SetDidShowTutorial(true);
  gameObject().SetActive(false);
}

}  // namespace Kelvaran
