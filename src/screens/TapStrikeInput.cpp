#include "screens/TapStrikeInput.h"

#include "battle/Hero.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/ui/EventSystem.h"

namespace Kelvaran {

void TapStrikeInput::Update() {
  Hero* h = hero.get();
  // A frozen run (pause, tutorial) takes no strikes: they would land all at once when it goes on.
  if (!h || engine::Time::timeScale() == 0.0f) return;
  const auto& events = engine::Input::pointerEvents();
  for (size_t i = 0; i < events.size(); ++i) {
    const engine::PointerEvent& e = events[i];
    if (e.type != engine::PointerEvent::Type::Down || engine::ui::EventSystem::EventTakenByUI(i)) continue;
    const bool left = e.position.x < static_cast<float>(engine::Screen::width()) * 0.5f;
    engine::Trace::Event("input", {{"side", left ? "left" : "right"}, {"source", "tap"}});
    left ? h->OnLeftAttack() : h->OnRightAttack();
  }
  if (engine::Input::GetKeyDown(engine::KeyCode::LeftArrow)) h->OnLeftAttack();
  if (engine::Input::GetKeyDown(engine::KeyCode::RightArrow)) h->OnRightAttack();
}

}  // namespace Kelvaran
