/*
 * Keeps a stack of modal views, the last one on top, and freezes the game's time while the stack
 * is not empty. Presses travel in two steps: TakeInput and PressButton only note a view and a
 * button name, and RunPresses later looks both up again and runs the action. Show and Close save
 * and restore the time scale through Hold and Release.
 */
#include "platform/services/Overlay.h"

#include <algorithm>

#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace engine {
namespace {
struct State {
  std::vector<std::shared_ptr<OverlayView>> views;
  // The weak pointer does not keep a closed view alive, and a name, unlike a button pointer,
  // survives changes to the button list.
  std::vector<std::pair<std::weak_ptr<OverlayView>, std::string>> presses;
  std::string banner;
  // The game's time scale, put back when the last view closes.
  float heldScale = 1.0f;
  bool holding = false;
  bool dumpRegistered = false;
};
State& S() {
  static State s;
  return s;
}

void RegisterDump() {
  if (S().dumpRegistered) return;
  S().dumpRegistered = true;
  StateDump::Register("overlay", [] {
    nlohmann::json views = nlohmann::json::array();
    for (const auto& v : S().views) {
      nlohmann::json buttons = nlohmann::json::array();
      for (const auto& b : v->buttons) buttons.push_back({{"name", b.name}, {"label", b.label}, {"enabled", b.enabled}});
      views.push_back({{"kind", v->kind}, {"title", v->title}, {"lines", v->lines}, {"buttons", buttons}});
    }
    return nlohmann::json{{"views", views}, {"banner", S().banner}};
  });
}

void Hold() {
  State& s = S();
  // A second view must not save the scale again: it would read the 0 set for the first one, and
  // Release would restore that 0.
  if (s.holding) return;
  s.holding = true;
  s.heldScale = Time::timeScale();
  Time::SetTimeScale(0);
}

void Release() {
  State& s = S();
  // Close removes the view before it calls this, so with two views open the first close changes
  // nothing and the second restores the scale.
  if (!s.holding || !s.views.empty()) return;
  s.holding = false;
  Time::SetTimeScale(s.heldScale);
}
}  // namespace

OverlayView::Button* OverlayView::Find(const std::string& name) {
  for (auto& b : buttons)
    if (b.name == name) return &b;
  return nullptr;
}

std::shared_ptr<OverlayView> Overlay::Show(OverlayView view) {
  RegisterDump();
  auto shown = std::make_shared<OverlayView>(std::move(view));
  S().views.push_back(shown);
  Hold();
  Trace::Event("overlay", {{"kind", shown->kind}, {"shown", true}});
  return shown;
}

void Overlay::Close(const std::shared_ptr<OverlayView>& view) {
  auto& views = S().views;
  const auto it = std::find(views.begin(), views.end(), view);
  if (it == views.end()) return;
  views.erase(it);
  Trace::Event("overlay", {{"kind", view->kind}, {"shown", false}});
  Release();
}

bool Overlay::IsShowing() { return !S().views.empty(); }
std::shared_ptr<OverlayView> Overlay::Top() { return S().views.empty() ? nullptr : S().views.back(); }
std::vector<std::shared_ptr<OverlayView>> Overlay::Views() { return S().views; }

void Overlay::SetBanner(std::string text) {
  RegisterDump();
  S().banner = std::move(text);
}
const std::string& Overlay::banner() { return S().banner; }

void Overlay::BeforeFrame() {
  State& s = S();
  if (!s.holding) return;
  // The game may set its scale while frozen (a panel that opens); that value is the one to restore.
  if (Time::timeScale() != 0) {
    s.heldScale = Time::timeScale();
    Time::SetTimeScale(0);
  }
}

Rect Overlay::PixelArea(const Rect& n) {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  return {n.x * w, n.y * h, n.width * w, n.height * h};
}

float Overlay::UnitScale() {
  return std::min(static_cast<float>(Screen::width()) / 1080.0f, static_cast<float>(Screen::height()) / 1920.0f);
}

Rect Overlay::TitleArea(const OverlayView& view) {
  const float k = UnitScale(), top = 60 * k, bottom = 180 * k;
  float right = static_cast<float>(Screen::width()) - 40 * k;
  for (const OverlayView::Button& b : view.buttons) {
    const Rect area = PixelArea(b.area);
    // Only buttons that overlap the strip count. On a 1080x1920 screen right starts at 1040; a
    // button at x 900 in the strip moves it to 876, which leaves a width of 836.
    if (area.y < bottom && area.yMax() > top) right = std::min(right, area.x - 24 * k);
  }
  return {40 * k, top, std::max(0.0f, right - 40 * k), bottom - top};
}

void Overlay::TakeInput() {
  State& s = S();
  if (s.views.empty()) return;
  const std::shared_ptr<OverlayView> top = s.views.back();
  const float h = static_cast<float>(Screen::height());
  for (const PointerEvent& e : Input::pointerEvents()) {
    // A press acts on release, and only the topmost view's buttons are tried.
    if (e.type != PointerEvent::Type::Up) continue;
    // Input positions have a bottom-left origin; the view's areas a top-left one.
    const Vector2 p{e.position.x, h - e.position.y};
    for (const auto& b : top->buttons)
      if (b.enabled && PixelArea(b.area).Contains(p)) s.presses.emplace_back(top, b.name);
  }
  // Whether that button exists and is enabled is checked in RunPresses.
  if (Input::GetKeyDown(KeyCode::Escape) && !top->backButton.empty()) s.presses.emplace_back(top, top->backButton);
  // Must follow the reads above, which need the input it drops.
  Input::DropFrameInput();
}

void Overlay::RunPresses() {
  // The queue is taken out first, so a press noted by an action waits for the next call and does
  // not disturb this loop.
  auto presses = std::move(S().presses);
  S().presses.clear();
  for (auto& [weak, name] : presses) {
    const auto view = weak.lock();
    // An owner may still hold a closed view, so being alive is not enough; an earlier press in
    // this batch may have closed it.
    if (!view || std::find(S().views.begin(), S().views.end(), view) == S().views.end()) continue;
    OverlayView::Button* b = view->Find(name);
    if (b && b->enabled && b->onClick) {
      auto action = b->onClick;  // the action may close the view and free the button
      action();
    }
  }
  const double dt = Time::unscaledDeltaTime();
  // Views returns a copy, so a callback may open or close views during the loop.
  for (const auto& view : Views())
    if (view->onFrame) view->onFrame(dt);
}

bool Overlay::PressButton(const std::string& name) {
  const auto top = Top();
  if (!top) return false;
  OverlayView::Button* b = top->Find(name);
  // True means the press was noted; RunPresses checks the button again before it acts.
  if (!b || !b->enabled) return false;
  S().presses.emplace_back(top, name);
  return true;
}

void Overlay::ResetForTests() {
  State& s = S();
  const bool holding = s.holding;
  const float scale = s.heldScale;
  s.views.clear();
  s.presses.clear();
  s.banner.clear();
  s.holding = false;
  // The scale is touched only if a view was holding it. dumpRegistered stays set, so the dump is
  // not registered twice.
  if (holding) Time::SetTimeScale(scale);
}

}  // namespace engine
