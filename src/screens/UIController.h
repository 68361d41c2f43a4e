// The screens' controller: holds the top-level panels, sets the screens' start-up state (the cover
// fades away, the main screen shows), refreshes every ruby text and ticks the activity indicator.
//
// At creation it applies the stored language and registers its in-game panel as the battle's screens.
// State dump section "screens": the open panels, the back stack (top last) and the time scale.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine::ui {
class Text;
}

namespace Kelvaran {

class ActivityIndicatorView;
class AttendancePanel;
class CostumePanel;
class InGamePanel;
class InformPanel;
class MainPanel;

class UIController : public engine::Component {
 public:
  // Writes the stored ruby count, with thousands separators, into the in-game panel's ruby text and
  // every text of rubiTexts.
  void RefreshRubiText();
  // The purchase sound, and the purchase effect over the hero's head.
  void PlayBuyCostumeEffect();
  void ShowAttendancePanel();
  // Util::ToFormattedThousands, for the panels that already call it by this name.
  static std::string FormattedThousands(int value);

  // The scene object of a panel, also for a panel class that is only declared where this is used;
  // null once the panel is gone.
  template <class T>
  static engine::GameObject* PanelObject(const engine::Ref<T>& panel) {
    auto* component = dynamic_cast<engine::Component*>(engine::ObjectRegistry::Resolve(panel.handle()));
    return component ? &component->gameObject() : nullptr;
  }

  engine::Ref<MainPanel> mainPanel;
  engine::Ref<InGamePanel> ingamePanel;
  engine::Ref<engine::GameObject> quitPanel;
  engine::Ref<CostumePanel> costumePanel;
  // Full-screen cover carrying a KelvaranFader: shown at start, it fades itself away.
  engine::Ref<engine::GameObject> faderPanel;
  engine::Ref<AttendancePanel> attendancePanel;
  engine::Ref<ActivityIndicatorView> activityIndicatorView;
  engine::Ref<engine::GameObject> clickToStartPanel;
  engine::Ref<InformPanel> informPanel;
  // Further ruby texts (the main screen's and the costume shop's).
  std::vector<engine::Ref<engine::ui::Text>> rubiTexts;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The newest controller's hooks are the ones in force.
  bool IsCurrent() const;
  nlohmann::json DumpState() const;
};

}  // namespace Kelvaran
