/*
 * Constructing the backend gives Screen its fixed size, before any frame.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include "platform/core/Input.h"

namespace engine {
HeadlessBackend::HeadlessBackend() { Screen::SetSize(kWidth, kHeight); }
}  // namespace engine
