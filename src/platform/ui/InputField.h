// A single-line text entry. A click focuses it; while focused it takes the frame's typed text
// (Input::inputString), Backspace removes the last character and Return ends the edit, as does a press
// anywhere else. Its text is mirrored into textComponent, shown as typed (no rich-text tags) on one line
// that keeps its end in view when the whole is wider than the rect; the placeholder shows while it is
// empty. Characters are UTF-8 code points: the limit and Backspace count code points, not bytes.
#pragma once
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace engine::ui {

class Text;
class Graphic;

class InputField : public Selectable {
 public:
  const std::string& text() const { return text_; }
  // Replaces the text (cut to the limit); onValueChanged runs when it changes.
  void SetText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);
  // Most code points the text may hold; 0 for no limit.
  int characterLimit = 0;
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;

  UiEvent<const std::string&> onValueChanged;
  // The edit ended (Return, a press elsewhere, or a scripted entry), with the final text.
  UiEvent<const std::string&> onEndEdit;

  bool isFocused() const;
  // Takes the focus (ending another field's edit); ignored when not interactable.
  void ActivateInputField();
  // Ends the edit if focused: drops the focus and runs onEndEdit.
  void DeactivateInputField();

 protected:
  void OnEnable() override { Mirror(); }
  // Losing the object or the component drops the focus without an end-of-edit notice.
  void OnDisable() override;
  void OnClick() override { ActivateInputField(); }

 private:
  friend class EventSystem;
  void Type(std::string_view typed);
  void Backspace();
  void Mirror();
  std::string text_;
};

}  // namespace engine::ui
