// The platform's own full-screen surfaces drawn over the game: an advertisement, the games service's
// leaderboard and achievement screens, the review dialog. Backend-neutral: a view is a description
// (title, lines, buttons in normalised screen rectangles) that the window backend draws and headless runs
// only record. The banner is a strip of its own at the bottom of the screen and is not modal.
//
// While a view shows the game is frozen: the time scale is held at 0 (whatever the game asks for is
// remembered and put back when the last view closes) and no pointer, key or text input reaches the game.
// Presses on the view's buttons run their actions in the frame step after the dispatcher queue; the
// back key presses the view's back button when it has one that is enabled.
//
// Trace event "overlay" {kind, shown} when a view opens or closes; state dump section "overlay".
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

struct OverlayView {
  struct Button {
    std::string name;   // scripted input presses it by this name
    std::string label;
    Rect area;          // normalised: x, y from the top-left corner, width and height as screen shares
    bool enabled = true;
    std::function<void()> onClick;
  };
  std::string kind;  // "ad", "leaderboard", "achievements", "review"
  std::string title;
  std::vector<std::string> lines;
  std::vector<Button> buttons;
  // Name of the button the back key presses; empty: the back key does nothing.
  std::string backButton;
  // Every frame while the view shows, with the frame's real seconds (a countdown runs on it, since
  // game time stands still).
  std::function<void(double realDelta)> onFrame;
  Color background{0.08f, 0.08f, 0.12f, 1.0f};
  Color accent{0.95f, 0.75f, 0.2f, 1.0f};

  Button* Find(const std::string& name);
};

class Overlay {
 public:
  // Opens a view on top of any other; returns it so that its owner can change it while it shows.
  static std::shared_ptr<OverlayView> Show(OverlayView view);
  // Closes that view (no-op when it is not showing).
  static void Close(const std::shared_ptr<OverlayView>& view);
  static bool IsShowing();
  // The topmost view, or null.
  static std::shared_ptr<OverlayView> Top();
  static std::vector<std::shared_ptr<OverlayView>> Views();

  // The banner strip: its text, or empty while no banner shows.
  static void SetBanner(std::string text);
  static const std::string& banner();
  // Height of the banner strip as a share of the screen height.
  static constexpr float kBannerHeight = 0.08f;

  // Frame steps. Before the clocks: holds the time scale at 0 while a view shows. After the input is
  // latched: takes this frame's input away from the game and notes the presses on the view's buttons.
  static void BeforeFrame();
  static void TakeInput();
  // After the dispatcher queue: runs the noted presses, then each view's onFrame.
  static void RunPresses();

  // Scripted input: presses the enabled button of this name on the topmost view; false if none.
  static bool PressButton(const std::string& name);
  // Button areas in screen pixels, top-left origin (backends and tests).
  static Rect PixelArea(const Rect& normalised);
  // Overlay sizes are given for a 1080x1920 screen; this many pixels stand for one unit. The smaller
  // of the two ratios, so a taller or wider screen keeps the texts in their areas.
  static float UnitScale();
  // The title's text size in units, and its area in screen pixels (top-left origin): the top strip,
  // left of the buttons that sit in it.
  static constexpr int kTitleTextSize = 60;
  static Rect TitleArea(const OverlayView& view);
  static void ResetForTests();
};

}  // namespace engine
