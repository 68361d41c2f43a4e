// The window's text measurement without a window: the same fonts and line breaking the SDL text
// renderer draws with, at one screen pixel per canvas unit (a 1080x1920 screen). For layout checks.
#pragma once
#include <memory>

#include "platform/ui/TextMetrics.h"

namespace engine {

// Null when the game's font is not found.
std::unique_ptr<ui::TextMetrics> OpenFontMetrics();

}  // namespace engine
