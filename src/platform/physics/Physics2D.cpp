#include "platform/physics/Physics2D.h"

namespace engine {
void Physics2D::Step() {}
}  // namespace engine
