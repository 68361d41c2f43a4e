// The plain share of the home and game-over screens: a short notice while the share sheet comes up,
// and the welcome text with the game's web page.
#pragma once
#include <string>

namespace Kelvaran {

namespace WelcomeShare {
inline constexpr float NOTICE_SECONDS = 1.5f;
// "Welcome to Zorblast!", a line break and the web page link of the settings.
std::string Text();
void Share();
}  // namespace WelcomeShare

}  // namespace Kelvaran
