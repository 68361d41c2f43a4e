// The end of a run: records the best and total score and counts the score up.
#pragma once
#include "platform/core/Component.h"

namespace engine::ui {
class Text;
}

namespace Kelvaran {

class GameoverPanel : public engine::Component {
 public:
  void Show();
  void Hide();

  engine::Ref<engine::ui::Text> scoreText;
  engine::Ref<engine::ui::Text> bestScoreText;
  engine::Ref<engine::GameObject> newReword;

 protected:
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
