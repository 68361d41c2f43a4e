#include "platform/ui/EventSystem.h"

namespace engine::ui {
void EventSystem::Process() {}
}  // namespace engine::ui
