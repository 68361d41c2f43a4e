// The ruby boost widget of the main screen: the time left of a running boost (blue), "00:00" (red) and
// the advertisement button when none runs. While a boost runs every coin and ruby drop pays
// BOOSTED_DROP rubies. The boost's end lives in AttendanceController, in memory only.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace Kelvaran {

class BoostController : public engine::Component {
 public:
  static constexpr int BOOSTED_DROP = 5;
  static constexpr engine::Color RUNNING_COLOR{0, 0, 1, 1};
  static constexpr engine::Color IDLE_COLOR{1, 0, 0, 1};

  // Reads the time left into bBoost, the button and the text.
  void Refresh();
  // The button: while no boost runs, asks for the boost advertisement.
  void ShowAds();
  // The advertising layer's boost offer (RUBI_BOOST, paid by RubiBoostReward).
  void WatchAdForBoost();
  // bBoost as of now: refreshed first when a boost was started, so a drop never pays for a boost whose
  // time ran out while this widget was hidden (during a run).
  bool Boosting();

  bool bBoost = false;
  engine::Ref<engine::ui::Text> timeText;
  engine::Ref<engine::ui::Button> button;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
};

}  // namespace Kelvaran
