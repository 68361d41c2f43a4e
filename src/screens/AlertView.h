// The modal alert: a title with either one OK button or an OK and a Cancel button. Both buttons run
// their callback, if any, and then hide the alert. AlertViewController fills and shows it.
#pragma once
#include <functional>

#include "screens/ScreenPanel.h"
#include "platform/core/Scene.h"

namespace engine::ui {
class Text;
}

namespace Kelvaran {

class AlertView : public ScreenPanel {
 public:
  static constexpr const char* TEMPLATE_NAME = "AlertView";

  void okButtonClicked();
  void cancelButtonClicked();
  void Hide();

  engine::Ref<engine::ui::Text> titleText;
  engine::Ref<engine::ui::Text> cancelText;
  engine::Ref<engine::ui::Text> okText;
  std::function<void()> okAction;
  std::function<void()> cancelAction;
  // The two-button row and the single-button row.
  engine::Ref<engine::GameObject> confirmRootPanel;
  engine::Ref<engine::GameObject> okRootPanel;
  // The single button's caption, written in the current language whenever that row shows: the view
  // outlives the scene reload of a language change.
  engine::Ref<engine::ui::Text> okRootText;

  // Registers the alert's own layout as the template "AlertView" and returns it. The controller calls it
  // when no template of that name is registered; one registered by the scene wiring takes precedence.
  static const engine::Template* RegisterTemplate();

 protected:
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
