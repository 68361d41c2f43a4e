#include "platform/anim/Tween.h"

namespace engine {
void Tween::StepAll() {}
void Tween::KillAll() {}
}  // namespace engine
