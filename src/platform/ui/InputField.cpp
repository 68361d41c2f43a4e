/*
 * Every edit ends in SetTextWithoutNotify, which cuts the text to the limit and has Mirror push it
 * to the display. Typing and Backspace build a whole new string and pass it to SetText, so
 * listeners hear only of real changes. Focus is not stored here: EventSystem holds the one focused
 * field and these methods compare against it.
 */
#include "platform/ui/InputField.h"

#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace engine::ui {
namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The longest prefix of s holding at most n code points.
std::string_view FirstCodePoints(std::string_view s, size_t n) {
  // Cuts at the byte that starts code point n + 1, so no character is split: for n = 2, "aéb" (4
  // bytes) stops at i = 3 and gives "aé".
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (IsContinuation(static_cast<unsigned char>(s[i]))) continue;
    if (count++ == n) return s.substr(0, i);
  }
  return s;
}
}  // namespace

void InputField::SetTextWithoutNotify(std::string_view text) {
  text_ = characterLimit > 0 ? FirstCodePoints(text, static_cast<size_t>(characterLimit)) : text;
  Mirror();
}

void InputField::SetText(std::string_view text) {
  const std::string before = text_;
  SetTextWithoutNotify(text);
  if (text_ != before) onValueChanged.Invoke(text_);
}

bool InputField::isFocused() const { return EventSystem::focusedInputField() == this; }

void InputField::ActivateInputField() {
  if (!IsInteractable() || isFocused()) return;
  if (InputField* other = EventSystem::focusedInputField()) other->DeactivateInputField();
  EventSystem::SetFocus(this);
}

void InputField::DeactivateInputField() {
  if (!isFocused()) return;
  // Focus is dropped first, so an onEndEdit listener sees the field unfocused and a nested call
  // returns early.
  EventSystem::SetFocus(nullptr);
  onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
  if (isFocused()) EventSystem::SetFocus(nullptr);
}

void InputField::Type(std::string_view typed) {
  std::string printable;
  for (char c : typed)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) printable.push_back(c);
  if (printable.empty()) return;
  SetText(text_ + printable);
}

void InputField::Backspace() {
  if (text_.empty()) return;
  // For a text of just "é" (C3 A9), cut goes from 1 to 0 and both bytes are removed.
  size_t cut = text_.size() - 1;
  while (cut > 0 && IsContinuation(static_cast<unsigned char>(text_[cut]))) --cut;
  SetText(text_.substr(0, cut));
}

void InputField::Mirror() {
  if (Text* t = textComponent.get()) {
    t->richText = false;
    t->wrap = false;
    t->keepEnd = true;
    t->SetText(text_);
  }
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

}  // namespace engine::ui
