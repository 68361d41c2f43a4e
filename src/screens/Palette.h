// The named colours that screen code sets itself (layouts take theirs from the layout palette). A colour
// used in more than one place is named here once.
#pragma once
#include "platform/core/Math.h"

namespace Kelvaran::Palette {

// The dark veil behind a modal box: what is under it stays readable but clearly out of reach.
inline constexpr engine::Color dim{0, 0, 0, 0.6f};
// The alert's box.
inline constexpr engine::Color alertBox{0.16f, 0.17f, 0.24f, 1};
// A page dot of a page that is not shown; the shown page's dot is white.
inline constexpr engine::Color pageDotIdle{1, 1, 1, 0.3f};
inline constexpr engine::Color pageDotShown = engine::Color::white();
// The score of a new best at game over; any other score is white.
inline constexpr engine::Color recordScore = engine::Color::yellow();

}  // namespace Kelvaran::Palette
