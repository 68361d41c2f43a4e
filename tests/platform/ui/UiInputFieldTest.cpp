// Text entry: focus by click, typed text with a code-point limit, Backspace, end of edit, scripted entry.
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace uitest {
namespace {

using UiInputField = UiFixture;

// Takes one field through two edits. Queued text and keys are only checked after a Frame(), which
// hands them to the field. The second box covers y 500 to 600, so a tap at y 550 lands outside the
// field.
TEST_F(UiInputField, TypesWhileFocusedAndEndsTheEditOnAPressElsewhere) {
  Canvas& canvas = MakeCanvas();
  GameObject& box = Box(canvas.transform(), "Coupon", {0, 0, 500, 100});
  Text& shown = Scene::Active().Create("text", &box.transform()).AddComponent<Text>();
  Text& hint = Scene::Active().Create("hint", &box.transform()).AddComponent<Text>();
  Box(canvas.transform(), "Elsewhere", {0, 500, 500, 100});
  InputField& field = box.AddComponent<InputField>();
  field.textComponent = &shown;
  field.placeholder = &hint;
  field.characterLimit = 4;
  std::vector<std::string> changes, ends;
  field.onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
  field.onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });

  // Text that arrives without focus is dropped, not kept for later: the field is still empty after
  // the tap that focuses it.
  Input::QueueText("ignored");  // not focused yet
  Frame();
  Tap({100, 50});
  EXPECT_TRUE(field.isFocused());
  EXPECT_EQ(field.text(), "");

  Input::QueueText("ab");
  Frame();
  EXPECT_EQ(shown.text(), "ab");
  EXPECT_FALSE(hint.enabled());
  // With "ab" already there, the limit of 4 leaves room for two of the three syllables. Each takes
  // three UTF-8 bytes, so the result is 8 bytes but four code points. The newline is neither
  // stored nor ends the edit.
  Input::QueueText("\xea\xb0\x80\xeb\x82\x98\xeb\x8b\xa4\n");  // three Hangul syllables and a newline
  Frame();
  EXPECT_EQ(field.text(), "ab\xea\xb0\x80\xeb\x82\x98");  // four code points
  // One Backspace removes a whole code point, here the three bytes of the second syllable.
  Input::QueueKey(KeyCode::Backspace, true);
  Frame();
  Input::QueueKey(KeyCode::Backspace, false);
  Frame();
  EXPECT_EQ(field.text(), "ab\xea\xb0\x80");
  EXPECT_TRUE(ends.empty());

  Tap({100, 550});
  EXPECT_FALSE(field.isFocused());
  Input::QueueText("zz");
  Frame();
  EXPECT_EQ(field.text(), "ab\xea\xb0\x80");
  // One entry for each real change: the typed "ab", the text cut at the limit and the Backspace.
  // The text queued without focus, before and after the edit, adds none.
  EXPECT_EQ(changes, (std::vector<std::string>{"ab", "ab\xea\xb0\x80\xeb\x82\x98", "ab\xea\xb0\x80"}));
  EXPECT_EQ(ends, std::vector<std::string>{"ab\xea\xb0\x80"});

  // Return ends the edit too; emptying the field brings the placeholder back.
  Tap({100, 50});
  // The first edit left two letters and one syllable, so three presses empty the field.
  for (int i = 0; i < 3; ++i) {
    Input::QueueKey(KeyCode::Backspace, true);
    Frame();
    Input::QueueKey(KeyCode::Backspace, false);
    Frame();
  }
  EXPECT_EQ(field.text(), "");
  EXPECT_TRUE(hint.enabled());
  Input::QueueKey(KeyCode::Return, true);
  Frame();
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"ab\xea\xb0\x80", ""}));
}

// What the game reads of a frame's keys (after the input step): nothing while an entry is typed into,
// but the back key.
TEST_F(UiInputField, AFocusedFieldKeepsTheKeysItIsTypedWithFromTheGameButTheBackKey) {
  Canvas& canvas = MakeCanvas();
  InputField& field = Box(canvas.transform(), "Coupon", {0, 0, 500, 100}).AddComponent<InputField>();
  // Presses the keys for one frame, notes which ones the game can see, then releases them in a
  // second frame so that the next call starts with them up. The result follows the fixed order of
  // the inner list, which is also the order of all.
  const auto pressed = [](std::vector<KeyCode> keys) {
    for (KeyCode k : keys) Input::QueueKey(k, true);
    Frame();
    std::vector<KeyCode> seen;
    for (KeyCode k : {KeyCode::A, KeyCode::L, KeyCode::LeftArrow, KeyCode::Space, KeyCode::Escape})
      if (Input::GetKeyDown(k)) seen.push_back(k);
    for (KeyCode k : keys) Input::QueueKey(k, false);
    Frame();
    return seen;
  };
  const std::vector<KeyCode> all = {KeyCode::A, KeyCode::L, KeyCode::LeftArrow, KeyCode::Space, KeyCode::Escape};
  EXPECT_EQ(pressed(all), all) << "no entry has the focus";
  Tap({100, 50});
  ASSERT_TRUE(field.isFocused());
  // Characters and key presses are queued separately. Both arrive in the first frame inside
  // pressed(), so the field takes the text while the game sees only Escape.
  Input::QueueText("al ");
  EXPECT_EQ(pressed(all), std::vector<KeyCode>{KeyCode::Escape});
  EXPECT_EQ(field.text(), "al ");
  // Return is read in the very frame that ends the edit, so losing the focus must not hand the key
  // to the game.
  Input::QueueKey(KeyCode::Return, true);
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return)) << "the key that ends the edit is the entry's";
  Input::QueueKey(KeyCode::Return, false);
  Frame();
  EXPECT_EQ(pressed(all), all) << "the edit has ended";
}

TEST_F(UiInputField, TypeIntoReplacesTheTextAndEndsTheEdit) {
  Canvas& canvas = MakeCanvas();
  InputField& field = Box(canvas.transform(), "Coupon", {0, 0, 500, 100}).AddComponent<InputField>();
  field.characterLimit = 4;
  // The old text tells replacing from appending: appended under the limit of 4, the result would
  // be "oldA", not "ABC1".
  field.SetTextWithoutNotify("old");
  std::vector<std::string> log;
  field.onValueChanged.AddListener([&](const std::string& s) { log.push_back("changed " + s); });
  field.onEndEdit.AddListener([&](const std::string& s) { log.push_back("end " + s); });

  EXPECT_TRUE(EventSystem::TypeInto("Coupon", "ABC123"));
  EXPECT_EQ(field.text(), "ABC1");
  EXPECT_FALSE(field.isFocused());
  // The listeners get the text already cut to the limit, the change before the end, and nothing
  // for an emptied field in between.
  EXPECT_EQ(log, (std::vector<std::string>{"changed ABC1", "end ABC1"}));
  // No object has this name, so the call fails; below, a field that is not interactable refuses as
  // well.
  EXPECT_FALSE(EventSystem::TypeInto("Nickname", "x"));
  field.interactable = false;
  EXPECT_FALSE(EventSystem::TypeInto("Coupon", "x"));
}

}  // namespace
}  // namespace uitest
