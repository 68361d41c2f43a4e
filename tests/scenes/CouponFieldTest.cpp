// The coupon entry of the main scene, measured with the font the window draws it in: whatever is typed
// (a code left in the entry after a failed answer with the next one typed after it, the longest entry
// of wide letters, Korean, text that looks like markup) stays on one line inside the entry's box and
// fills it from the end, where the typing happens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "costumes/ProfileFixture.h"
#include "platform/backend/sdl/FontMetrics.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMetrics.h"
#include "scenes/GameScenes.h"

namespace zorblast_test {
namespace {

class CouponField : public ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    engine::Screen::SetSize(1080, 1920);
    metrics = engine::OpenFontMetrics();
    scenes::RegisterGameScenes();
    engine::SceneManager::LoadSceneNow(1);
    Frames(2);
    ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName("SettingButton"));
    Frames(1);
    ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName("CouponButton"));
    Frames(1);
  }
  // The width of the longest end of typed that fits in width on one line, in the entry's font.
  float LongestEndThatFits(const engine::ui::Text& like, const std::string& typed, float width) {
    auto& probe = engine::Scene::Active().Create("probe").AddComponent<engine::ui::Text>();
    probe.font = like.font;
    probe.fontSize = like.fontSize;
    probe.fontStyle = like.fontStyle;
    probe.wrap = false;
    probe.richText = false;
    float best = 0;
    for (size_t start = typed.size(); start-- > 0;) {
      if ((static_cast<unsigned char>(typed[start]) & 0xC0) == 0x80) continue;  // inside a letter
      probe.SetText(typed.substr(start));
      const float w = metrics->Measure(probe, width).width;
      if (w > width) break;
      best = w;
    }
    engine::Destroy(&probe.gameObject());
    return best;
  }

  std::unique_ptr<engine::ui::TextMetrics> metrics;
};

TEST_F(CouponField, WhatIsTypedStaysOnOneLineInsideTheBoxAndShowsItsEnd) {
  ASSERT_TRUE(metrics) << "the game's font (NanumGothic) is needed to measure the texts";
  engine::GameObject* object = engine::GameObject::Find("CouponInputField");
  ASSERT_NE(object, nullptr);
  auto* field = object->GetComponent<engine::ui::InputField>();
  ASSERT_TRUE(field && field->textComponent);
  engine::ui::Text& shown = *field->textComponent;
  const engine::Rect box = engine::ui::RectTransform::FrameOf(shown.gameObject()).ScreenRect();

  std::string wide, korean;
  for (int i = 0; i < field->characterLimit; ++i) {
    wide += "W";
    korean += "쿠";
  }
  struct Case {
    const char* what;
    std::string typed;
    bool fills;  // wider than the box: the end fills it
  };
  const std::vector<Case> cases = {{"a short code", "E2E-ONE", false},
                                   {"a failed code and the next after it", "WRONG-CODE-2024Q7K2M9XH4TPWB3N", true},
                                   {"the limit of wide letters", wide, true},
                                   {"the limit in Korean", korean, true},
                                   {"markup", "<size=200>BIG</size><b>CODE</b>", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    field->SetText(c.typed);
    ASSERT_EQ(shown.text(), field->text());
    const engine::ui::TextBlock block = metrics->Measure(shown, box.width);
    EXPECT_EQ(block.lines, 1);
    EXPECT_LE(block.width, box.width + 0.5f);
    EXPECT_LE(block.height, box.height + 0.5f);
    // Cut at the front by whole letters: what shows is the longest end of the text that fits.
    if (c.fills) {
      EXPECT_NEAR(block.width, LongestEndThatFits(shown, c.typed, box.width), 0.5f);
      EXPECT_GT(block.width, box.width - static_cast<float>(shown.fontSize) * 1.2f);
    }
    EXPECT_GT(block.width, 0.0f);
  }
  // Markup is shown as typed, not read as tags: it takes the room of its letters at the entry's size.
  field->SetText("<size=200>BIG</size><b>CODE</b>");
  const float asTyped = metrics->Measure(shown, box.width).width;
  field->SetText("BIGCODE");
  EXPECT_GT(asTyped, metrics->Measure(shown, box.width).width * 2);
}

}  // namespace
}  // namespace zorblast_test
