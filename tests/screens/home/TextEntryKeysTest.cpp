// Typing into a text entry on the real main scene: the keys go to the entry and never to the game, also
// in a development build, whose keys A and L strike; the back key still closes the dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "platform/ui/InputField.h"
#include "support/MainSceneFixture.h"

namespace {
using engine::KeyCode;

class TextEntryKeys : public testsupport::MainSceneFixture {
 protected:
  void SetUp() override {
    MainSceneFixture::SetUp();
    engine::Application::SetDevelopmentBuildForTests(true);
    Start();
  }
  // The sides of the strikes the trace has seen since the set-up.
  static std::vector<std::string> Strikes() {
    std::vector<std::string> sides;
    for (const auto& e : Events("strike")) sides.push_back(e.value("side", ""));
    return sides;
  }
  // A key pressed and released as a keyboard does, with the text it types.
  static void Type(KeyCode key, const std::string& typed) {
    engine::Input::QueueKey(key, true);
    if (!typed.empty()) engine::Input::QueueText(typed);
    Frames(1);
    engine::Input::QueueKey(key, false);
    Frames(30);  // past any strike it started
  }
  static engine::ui::InputField& Entry() {
    return *engine::GameObject::Find("CouponInputField")->GetComponent<engine::ui::InputField>();
  }
};

TEST_F(TextEntryKeys, TypingACouponCodeNeverStrikesAndTheKeysStrikeOnceTheEntryIsLeft) {
  Press("SettingButton");
  Press("CouponButton");
  Press("CouponInputField");
  ASSERT_TRUE(Entry().isFocused());
  for (const auto& [key, typed] : {std::pair{KeyCode::A, "a"}, {KeyCode::L, "l"}, {KeyCode::Alpha7, "7"},
                                   {KeyCode::LeftArrow, ""}, {KeyCode::Backspace, ""}, {KeyCode::L, "L"}})
    Type(key, typed);
  EXPECT_EQ(Entry().text(), "alL");
  EXPECT_TRUE(Strikes().empty()) << Strikes().size() << " strikes behind the dialog";

  // Return ends the edit; from then on the development keys are the game's again.
  Type(KeyCode::Return, "");
  EXPECT_FALSE(Entry().isFocused());
  EXPECT_TRUE(Strikes().empty()) << "the key that ends the edit is the entry's";
  Type(KeyCode::A, "a");
  EXPECT_EQ(Strikes(), std::vector<std::string>{"left"});
  EXPECT_EQ(Entry().text(), "alL");
}

TEST_F(TextEntryKeys, TheBackKeyStillClosesTheDialogWhileTheEntryHasTheFocus) {
  Press("SettingButton");
  Press("CouponButton");
  Press("CouponInputField");
  ASSERT_TRUE(Entry().isFocused());
  Type(KeyCode::Escape, "");
  EXPECT_FALSE(Shown("CouponPanel"));
  EXPECT_TRUE(Strikes().empty());
}

}  // namespace
