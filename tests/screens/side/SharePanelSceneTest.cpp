// The links panel on the real main scene, reached from the settings as a player reaches it: its share
// buttons send the greeting with the store link and keep a picture of the screen, in both languages.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Input.h"
#include "platform/media/PngReader.h"
#include "platform/services/IntentBridge.h"
#include "platform/services/Settings.h"
#include "platform/ui/Text.h"
#include "support/MainSceneFixture.h"

namespace {
using engine::android::Activity;
using engine::android::Intent;

// Walks from the start screen through the settings to the links panel by pressing named buttons,
// then looks at what left the game: the intents handed to the Android activity and the files in
// the data directory. The label test walks the same way once for each language. Settings overrides
// are dropped again after each test.
class SharePanelScene : public testsupport::MainSceneFixture {
 protected:
  // Loading an empty document drops the store link one test overrides, so it cannot reach the next
  // test.
  void TearDown() override {
    engine::Settings::LoadFromText("{}");
    MainSceneFixture::TearDown();
  }
  // A failed ASSERT in here ends this helper only; the calling test goes on.
  void OpenLinks() {
    Start();
    Press("SettingButton");
    Press("LinksButton");
    ASSERT_TRUE(Shown("SocialSharePanel"));
  }
  // Gives an empty string when the button, its label child or the text component is missing, so
  // the comparison fails with a message instead of a null access.
  static std::string Label(const std::string& button) {
    const engine::GameObject* o = engine::GameObject::Find(button);
    const engine::Transform* label = o ? o->transform().Find("label") : nullptr;
    const engine::ui::Text* text = label ? label->gameObject().GetComponent<engine::ui::Text>() : nullptr;
    return text ? text->text() : "";
  }
};

TEST_F(SharePanelScene, TheLinkButtonSendsTheGreetingWithTheStoreLink) {
  engine::Settings::Override("links.store", "https://store.example/zorblast-test");
  OpenLinks();
  Press("ShareLinkButton");
  ASSERT_EQ(Activity::started().size(), 1u);
  const Intent& sent = Activity::started()[0];
  EXPECT_EQ(sent.action(), Intent::ACTION_SEND);
  EXPECT_EQ(sent.type(), "text/plain");
  const std::string text = sent.extra(Intent::EXTRA_TEXT);
  // Only the end is compared, as the greeting before it is text of the table; the newline puts the
  // link on a line of its own.
  EXPECT_TRUE(text.ends_with("\nhttps://store.example/zorblast-test")) << text;
  EXPECT_TRUE(Shown("SocialSharePanel")) << "the panel stays for the next choice";
}

TEST_F(SharePanelScene, TheSaveButtonWritesThePictureOfTheScreenAndSharesNothing) {
  OpenLinks();
  const std::string file = dataDir_ + "/Screenshot.png";
  // A picture left from before would let the test pass without a save.
  ASSERT_FALSE(std::filesystem::exists(file));
  Press("SaveToGalleryButton");
  std::string error;
  const auto picture = engine::PngReader::ReadFile(file, &error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->width, engine::Screen::width());
  EXPECT_EQ(picture->height, engine::Screen::height());
  EXPECT_TRUE(Activity::started().empty());
  EXPECT_FALSE(std::filesystem::exists(dataDir_ + "/screentoshare.png")) << "saving is not the share capture";
}

TEST_F(SharePanelScene, BothButtonsAreLabelledFromTheTextTableInEveryLanguage) {
  struct Case {
    const char* language;
    const char* link;
    const char* save;
  };
  for (const Case& c : {Case{"en", "SHARE LINK", "SAVE SCREEN"}, Case{"ko", "링크 공유", "화면 저장"}}) {
    SCOPED_TRACE(c.language);
    // Set before OpenLinks, which starts the scene, so the labels are made in this language.
    Kelvaran::GameProperty::Instance().SetLanguageCode(c.language);
    OpenLinks();
    EXPECT_EQ(Label("ShareLinkButton"), c.link);
    EXPECT_EQ(Label("SaveToGalleryButton"), c.save);
  }
}

}  // namespace
