#include "screens/TutorialPanel.h"

#include "battle/Hero.h"
#include "data/GameProperty.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/Time.h"
#include "screens/InGamePanel.h"
#include "screens/UIController.h"

namespace Kelvaran {
namespace {
// A run is on screen while the in-game panel shows.
bool InRun() {
  const InGamePanel* ingame = RuntimeGameobject::Instance().ingamePanel.get();
  return ingame && ingame->gameObject().activeInHierarchy();
}
}  // namespace

void TutorialPanel::OnEnable() {
  BackButtonSupport::OnEnable();
  engine::Time::SetTimeScale(0.0f);
}

void TutorialPanel::OnDisable() {
  BackButtonSupport::OnDisable();
  // The run it froze goes on at the battle's pace; elsewhere time runs normally.
  if (!isPendingDestroy()) engine::Time::SetTimeScale(InRun() ? Hero::CurrentRunTimeScale() : 1.0f);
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
