// Counts an integer from start to end over duration seconds of game time, playing the coin-count sound
// while it counts. The game-over panel reads currentNumber() every frame.
#pragma once
#include "platform/core/Component.h"

namespace Kelvaran {

class NumberCounter : public engine::Component {
 public:
  void StartCount(int theStart, int theEnd, float theDration);
  int currentNumber() const;
  bool CountingFinish() const { return elapseTime == duration; }

  float elapseTime = 0;
  float duration = 0.5f;
  int start = 0;
  int end = 0;
  int weight = 0;

 protected:
  void Update() override;
  void OnDisable() override;
};

}  // namespace Kelvaran
