/*
 * The four builders share one pattern: bind a layout under the canvas, add the behaviour to a
 * named object, point it at its widgets and publish it where other code looks for it. Finish
 * closes each of them, since it applies the initial active flags and must not hide an object
 * before its behaviour is on.
 */
#include "scenes/OverlayScreens.h"

#include "battle/InformText.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "scenes/LayoutBinder.h"
#include "screens/ActivityIndicatorView.h"
#include "screens/InformPanel.h"
#include "screens/KelvaranFader.h"
#include "screens/UIController.h"
#include "services/AdMobRewardADController.h"

namespace scenes {
using namespace engine;
using namespace Kelvaran;

InformText& BuildInformText(GameObject& canvas) {
  LayoutBinder view("inform_text", canvas);
  auto& notice = view.Object("InformText").AddComponent<InformText>();
  notice.textObject = &view.Text("InformText");
  // The ad controller is reached through Instance(), so each build of the scene points it at the
  // new notice.
  AdMobRewardADController::Instance().notReadyNotice = &notice;
  view.Finish();
  return notice;
}

void BuildInformPanel(GameObject& canvas, UIController& ui) {
  LayoutBinder view("inform_panel", canvas);
  auto& inform = view.Object("InformPanel").AddComponent<InformPanel>();
  inform.informText = &view.Text("text");
  ui.informPanel = &inform;
  view.Finish();
}

void BuildActivityIndicator(GameObject& canvas, UIController& ui) {
  LayoutBinder view("activity_indicator", canvas);
  auto& indicator = view.Object("ActivityIndicator").AddComponent<ActivityIndicatorView>();
  // The view closes itself on this button's click.
  indicator.exitButton = &view.Button("ActivityExitButton").gameObject();
  ui.activityIndicatorView = &indicator;
  view.Finish();
}

void BuildFader(GameObject& canvas, UIController& ui) {
  LayoutBinder view("fader", canvas);
  GameObject& cover = view.Object("FaderPanel");
  // The right side of an assignment is evaluated first, so the CanvasGroup is on the cover before
  // the fader is added.
  cover.AddComponent<KelvaranFader>().canvasGroup = &cover.AddComponent<ui::CanvasGroup>();
  ui.faderPanel = &cover;
  view.Finish();
}

}  // namespace scenes
