// What the player sees of a blow, on the run's heads-up layer; display only, nothing here touches the
// score, the rage or the rubies:
// - a "+1" pop over every kill; on every fifth kill of the run (score 5, 10, ...) a bigger gold pop
//   that counts the run's kills ("10 KILLS!", text "kill_milestone"), since that kill too adds one point;
// - sparks where the blade meets the enemy (at its body, not its feet);
// - every drop flies from where it fell to the ruby counter (the rubies are paid when it drops);
// - the hits in a row, shown in the sky above the arena from the second one on. A miss (a strike that
//   hits nothing), the hero's death, a new run and a second chance start it again; so does a scene
//   reload, which makes a new layer.
// Pops and flights run on game time: they stand still during a pause or a hit-stop. Hiding the layer
// (the run's screens close) drops whatever is still in the air.
#pragma once
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace engine::ui {
class Graphic;
class Image;
class Text;
}  // namespace engine::ui

namespace Kelvaran {

class KillFeedback : public engine::Component {
 public:
  static constexpr int BIG_POP_EVERY = 5;
  static constexpr float POP_SECONDS = 0.7f;
  static constexpr float FLIGHT_SECONDS = 0.6f;
  static constexpr int COMBO_SHOWN_FROM = 2;
  // Above a grounded enemy's feet, where a blade meets it and where its pop starts.
  static constexpr float BLADE_HEIGHT = 1.1f;
  static constexpr float POP_HEIGHT = 2.2f;
  // Roots higher than this belong to flying enemies, whose root is their body's centre.
  static constexpr float GROUNDED_BELOW = 1.0f;

  // score is the run's score after the kill.
  void OnKill(engine::Vector3 enemyPosition, int score);
  // A strike hit the enemy standing at targetPosition.
  void OnHit(engine::Vector3 targetPosition);
  void OnMiss();
  // A pickup dropped at a world position.
  void OnDrop(engine::Vector3 position, bool ruby);
  void ResetCombo();
  int Combo() const { return combo_; }
  // Pops and drops still moving.
  int InFlight() const;

  // Where a blade meets an enemy whose root stands at targetPosition: its near side, at body height.
  static engine::Vector3 BladePoint(engine::Vector3 targetPosition);

  std::vector<engine::Ref<engine::ui::Text>> pops;     // "+1", reused oldest first
  std::vector<engine::Ref<engine::ui::Text>> bigPops;  // the kill count
  std::vector<engine::Ref<engine::ui::Image>> drops;
  const char* coinSprite = "pickup_coin";
  const char* rubySprite = "pickup_ruby";
  engine::Ref<engine::GameObject> rubyCounter;  // where drops land
  engine::Ref<engine::GameObject> comboRoot;
  engine::Ref<engine::ui::Text> comboText;
  const engine::Template* sparkPrefebs = nullptr;

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  struct Flight {
    engine::Ref<engine::GameObject> object;
    engine::Vector2 from, to;  // layer units
    float age = 0;
    float seconds = 0;
    bool isDrop = false;
    bool big = false;
    engine::Color color;
  };
  // The layer's units (relative to its centre) of a world point; false without a camera.
  bool ToLayer(engine::Vector3 world, engine::Vector2& out) const;
  engine::Vector2 CounterPoint() const;
  Flight* Launch(engine::GameObject& slot, engine::Vector2 from, engine::Vector2 to, float seconds, bool isDrop,
                 engine::Color color);
  template <class Slot>
  Slot* FreeSlot(const std::vector<engine::Ref<Slot>>& slots);
  void Place(Flight& f);
  void ShowCombo();
  void DropAll();
  engine::Color BaseColor(const engine::ui::Graphic& g);

  std::vector<Flight> flights_;
  int combo_ = 0;
  std::vector<std::pair<const engine::ui::Graphic*, engine::Color>> baseColors_;
};

}  // namespace Kelvaran
