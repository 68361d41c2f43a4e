#include "platform/anim/AnimationSystem.h"

namespace engine {
void AnimationSystem::Step() {}
}  // namespace engine
