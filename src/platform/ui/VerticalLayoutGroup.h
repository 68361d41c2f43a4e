// Stacks the active children of its object from the top down, centred across, each at its own height
// with spacing between them: a list whose rows are made at run time. Runs every frame, so rows added,
// removed or hidden take their places at once.
#pragma once
#include "platform/core/Component.h"

namespace engine::ui {

class VerticalLayoutGroup : public Component {
 public:
  float spacing = 0;
  float paddingTop = 0;

  // Places the rows now (also called every frame).
  void Arrange();

 protected:
  void Update() override { Arrange(); }
};

}  // namespace engine::ui
