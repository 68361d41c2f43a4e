// Animates its own text from a number by a difference (up or down) over a time of game seconds.
#pragma once
#include "platform/core/Component.h"

namespace engine::ui {
class Text;
}

namespace Kelvaran {

class TextNumberCounter : public engine::Component {
 public:
  void SetNumberCounting(int current, int diff, float time);

  engine::Ref<engine::ui::Text> numberText;
  float elaspseTime = 0;
  bool bNumberCounting = false;
  int diffNumber = 0;
  float animationTime = 0;
  int pendingNumber = 0;

 protected:
  void Update() override;
};

}  // namespace Kelvaran
