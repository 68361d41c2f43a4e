#include "battle/InformText.h"

#include "game/RuntimeGameobject.h"
#include "platform/anim/Sequence.h"
#include "platform/ui/Text.h"

namespace Kelvaran {

void InformText::Awake() {
  OnAnimationEvent("EnableText", [this] { EnableText(); });
  OnAnimationEvent("DisableText", [this] { DisableText(); });
  OnAnimationEvent("AnimationEndEvent", [this] { AnimationEndEvent(); });
  // One notice serves the whole game: another that finds the slot taken leaves it and stays as it is.
  // The scene's builder has already put its own notice there.
  auto& slot = RuntimeGameobject::Instance().informText;
  if (!slot || slot.get() == this) {
    slot = this;
    gameObject().SetActive(false);
  }
}

void InformText::Start() {
  if (!textObject) textObject = GetComponent<engine::ui::Text>();
  if (m_sequence) return;
  // Real time, so the notice moves on during a pause; kept alive for the restart of the next notice.
  engine::Sequence sequence = engine::Sequence::Create();
  sequence.Append(engine::Tween::MoveLocalY(transform(), 100.0f, 1.0f))
      .AppendInterval(1.0f)
      .AppendCallback([this] { gameObject().SetActive(false); })
      .SetUpdate(true)
      .SetAutoKill(false)
      .SetLink(gameObject());
  m_sequence = std::make_shared<engine::Sequence>(sequence);
}

void InformText::ShowText(const std::string& text) {
  gameObject().SetActive(true);
  if (!textObject) textObject = GetComponent<engine::ui::Text>();
  EnableText();
  if (textObject) textObject->SetText(text);
  transform().SetLocalPosition({0, 0, 0});
  // Before the first Start the sequence does not exist yet; Start builds it and it plays from here.
  if (m_sequence) m_sequence->Restart();
}

void InformText::EnableText() {
  if (textObject) textObject->SetEnabled(true);
}

void InformText::DisableText() {
  if (textObject) textObject->SetEnabled(false);
}

void InformText::AnimationEndEvent() { gameObject().SetActive(false); }

}  // namespace Kelvaran
