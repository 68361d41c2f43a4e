#include "screens/TapStrikeInput.h"

#include "battle/Hero.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/ui/EventSystem.h"
#include "replay/ReplayPlayback.h"
#include "replay/ReplayRecorder.h"

namespace Kelvaran {

void TapStrikeInput::Update() {
  Hero* h = hero.get();
  // A frozen run (pause, tutorial) takes no strikes: they would land all at once when it goes on.
  if (!h || engine::Time::timeScale() == 0.0f) return;
  // A replay strikes where the recorded player did; the screen's input does nothing.
  ReplayPlayback& playback = ReplayPlayback::Instance();
  if (playback.Active()) {
    playback.TakeStrikes([h](bool left) { left ? h->OnLeftAttack() : h->OnRightAttack(); });
    return;
  }
  ReplayRecorder& recorder = ReplayRecorder::Instance();
  const auto strike = [h, &recorder](bool left) {
    recorder.Strike(left);
    left ? h->OnLeftAttack() : h->OnRightAttack();
  };
  const auto& events = engine::Input::pointerEvents();
  for (size_t i = 0; i < events.size(); ++i) {
    const engine::PointerEvent& e = events[i];
    if (e.type != engine::PointerEvent::Type::Down || engine::ui::EventSystem::EventTakenByUI(i)) continue;
    const bool left = e.position.x < static_cast<float>(engine::Screen::width()) * 0.5f;
    engine::Trace::Event("input", {{"side", left ? "left" : "right"}, {"source", "tap"}});
    strike(left);
  }
  if (engine::Input::GetKeyDown(engine::KeyCode::LeftArrow)) strike(true);
  if (engine::Input::GetKeyDown(engine::KeyCode::RightArrow)) strike(false);
}

}  // namespace Kelvaran
