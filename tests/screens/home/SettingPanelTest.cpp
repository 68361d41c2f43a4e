// The settings panel: its off markers follow the stored switches from the moment it opens, the rate
// button starts the review flow, and the back key closes it. The reduce-motion and left-handed switches
// are stored under their own keys, show their state in the current language, survive a restart of the
// profile store, and the left-handed one moves the in-game controls at once.
#include <gtest/gtest.h>

#include "platform/services/ReviewService.h"
#include "../ingame/InGameFixture.h"
#include "data/GameProperty.h"
#include "platform/anim/AnimatorController.h"
#include "platform/services/Localization.h"
#include "platform/store/Resources.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/RectTransform.h"
#include "scenes/Layout.h"
#include "scenes/LayoutBinder.h"
#include "scenes/RunScreens.h"
#include "screens/SettingPanel.h"

namespace zorblast_test {
namespace {
using Kelvaran::GameProperty;
using Kelvaran::SettingPanel;

class SettingPanelTest : public InGameFixture {
 protected:
  void SetUp() override {
    InGameFixture::SetUp();
    engine::GameObject& obj = Object("SettingPanel");
    settings = &obj.AddComponent<SettingPanel>();
    settings->musicOffImage = &Object("musicOff", true, &obj);
    settings->soundOffImage = &Object("soundOff", true, &obj);
    settings->reduceMotionState = &Object("reduceMotionState", true, &obj).AddComponent<engine::ui::Text>();
    settings->leftHandedState = &Object("leftHandedState", true, &obj).AddComponent<engine::ui::Text>();
    Kelvaran::RuntimeGameobject::Instance().gameController = game;
  }
  SettingPanel* settings = nullptr;
};

TEST_F(SettingPanelTest, MarkersFollowTheStoredSwitches) {
  GameProperty& profile = GameProperty::Instance();
  profile.SetMusicOn(false);
  settings->gameObject().SetActive(true);
  EXPECT_TRUE(settings->musicOffImage->activeSelf());
  EXPECT_FALSE(settings->soundOffImage->activeSelf());

  settings->ToggleMusicOn();
  settings->ToggleSoundOn();
  EXPECT_TRUE(profile.GetMusicOn());
  EXPECT_FALSE(profile.GetSoundOn());
  EXPECT_FALSE(settings->musicOffImage->activeSelf());
  EXPECT_TRUE(settings->soundOffImage->activeSelf());
}

TEST_F(SettingPanelTest, RateStartsTheReviewAndBackCloses) {
  settings->gameObject().SetActive(true);
  ASSERT_EQ(Stack().back(), "SettingPanel");
  settings->MoreGameAction();
  EXPECT_EQ(engine::review::ReviewManager::requests(), 1);
  EXPECT_EQ(AnalyticsNames().back(), "UI_setting_rategame");
  PressBack();
  EXPECT_FALSE(settings->gameObject().activeSelf());
}

TEST_F(SettingPanelTest, MotionAndHandSwitchesAreStoredShownAndSurviveARestart) {
  GameProperty& profile = GameProperty::Instance();
  settings->gameObject().SetActive(true);
  EXPECT_EQ(settings->reduceMotionState->text(), "OFF");
  EXPECT_EQ(settings->leftHandedState->text(), "OFF");

  settings->ToggleReduceMotion();
  EXPECT_TRUE(profile.GetReduceMotion());
  EXPECT_FALSE(profile.GetLeftHanded()) << "each switch has a key of its own";
  EXPECT_EQ(settings->reduceMotionState->text(), "ON");
  EXPECT_EQ(settings->leftHandedState->text(), "OFF");
  settings->ToggleLeftHanded();
  EXPECT_TRUE(profile.GetLeftHanded());
  EXPECT_EQ(settings->leftHandedState->text(), "ON");
  const auto turns = Events("setting");
  ASSERT_EQ(turns.size(), 2u);
  EXPECT_EQ(turns[0]["name"], "reduce_motion");
  EXPECT_EQ(turns[1]["name"], "left_handed");
  EXPECT_EQ(turns[1]["on"], true);

  // A restart: the store is closed and read again from its file.
  engine::PlayerPrefs::Close();
  engine::PlayerPrefs::Open(dataDir_ + "/profile.db");
  EXPECT_TRUE(profile.GetReduceMotion());
  EXPECT_TRUE(profile.GetLeftHanded());

  settings->gameObject().SetActive(false);
  engine::Localization::SetCurrentLanguage("ko");
  settings->gameObject().SetActive(true);
  EXPECT_EQ(settings->reduceMotionState->text(), "켜짐");
  settings->ToggleReduceMotion();
  EXPECT_EQ(settings->reduceMotionState->text(), "꺼짐");
  EXPECT_FALSE(profile.GetReduceMotion());
}

// The skill button and its charge slots, laid out right of the centre line, change sides at the
// switch, and the panel keeps the stored side each time it shows.
TEST_F(SettingPanelTest, LeftHandedMirrorsTheSkillControlsAtOnce) {
  engine::GameObject& bottom = *ingame->bottomPanel;
  const struct {
    const char* name;
    float x;
  } layout[] = {{"SkillButton", 330}, {"slot_0", 240}, {"slot_2", 420}};
  std::vector<engine::ui::RectTransform*> rects;
  for (const auto& control : layout) {
    engine::GameObject& obj = Object(control.name, true, &bottom);
    auto& rect = obj.AddComponent<engine::ui::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.5f, 0};
    rect.anchoredPosition = {control.x, 20};
    ingame->handedControls.push_back(&obj);
    rects.push_back(&rect);
  }
  const auto xs = [&] {
    std::vector<float> out;
    for (const auto* rect : rects) out.push_back(rect->anchoredPosition.x);
    return out;
  };
  StartRun();
  EXPECT_EQ(xs(), (std::vector<float>{330, 240, 420})) << "right-handed: the layout as it is";

  settings->ToggleLeftHanded();
  EXPECT_EQ(xs(), (std::vector<float>{-330, -240, -420})) << "mirrored at the switch, during the run";
  EXPECT_EQ(rects[0]->anchoredPosition.y, 20);

  ingame->gameObject().SetActive(false);
  ingame->gameObject().SetActive(true);
  EXPECT_EQ(xs(), (std::vector<float>{-330, -240, -420})) << "the next showing keeps the stored side";

  settings->ToggleLeftHanded();
  EXPECT_EQ(xs(), (std::vector<float>{330, 240, 420})) << "and back";
}

// The packed in-game screen: the skill button and its slots stand right of the middle for the right
// hand and land at the mirrored place on screen for the left.
TEST_F(SettingPanelTest, ThePackedSkillControlsChangeSidesOnScreen) {
  // The controllers the screen's animators name are packed text assets, as the game's scenes read them.
  engine::AnimatorController::SetLoader(
      [](std::string_view name) { return engine::Resources::LoadText(std::string(name) + ".anim"); });
  {
    engine::BuildScope scope;  // built whole before its components wake, as a scene is
    Kelvaran::MainSceneSlots built;
    scenes::SceneWires wires("test");
    scenes::BuildRunScreens(ui->gameObject(), {*ui, game, nullptr, nullptr, built, wires});
  }
  Frames(1);
  engine::AnimatorController::SetLoader(nullptr);
  Kelvaran::InGamePanel* panel = ui->ingamePanel.get();
  ASSERT_NE(panel, ingame);
  panel->gameObject().SetActive(true);
  const float width = static_cast<float>(engine::Screen::width());
  // The slots show only with a costume's charges; their place counts all the same.
  const auto centres = [panel] {
    std::vector<float> out;
    for (const char* path : {"bottomPanel/SkillButton", "bottomPanel/slot_0", "bottomPanel/slot_1", "bottomPanel/slot_2"}) {
      const engine::Transform* control = panel->transform().Find(path);
      EXPECT_NE(control, nullptr) << path;
      if (!control) continue;
      const engine::Rect r = control->gameObject().GetComponent<engine::ui::RectTransform>()->screenRect();
      out.push_back(r.x + r.width / 2);
    }
    return out;
  };
  const std::vector<float> right = centres();
  ASSERT_EQ(right.size(), 4u);
  for (float x : right) EXPECT_GT(x, width / 2);
  settings->ToggleLeftHanded();
  const std::vector<float> left = centres();
  ASSERT_EQ(left.size(), 4u);
  for (size_t i = 0; i < left.size(); ++i) EXPECT_NEAR(left[i], width - right[i], 0.5f) << i;
}

// The packed screen as drawn: every control lies on the window's field, inside the rim of its drawing
// (the window sprite is stretched whole, its field spans x 22..218 and y 26..218 of 240 from the bottom
// left), and every label reads in capitals in each language.
TEST_F(SettingPanelTest, TheScreenKeepsItsControlsOnTheFieldAndItsLabelsInCapitals) {
  scenes::LayoutBinder view("settings", ui->gameObject());
  const engine::Rect window = view.Object("window").GetComponent<engine::ui::RectTransform>()->canvasRect();
  const engine::Rect field{window.x + window.width * 22 / 240, window.y + window.height * 26 / 240,
                           window.width * 196 / 240, window.height * 192 / 240};
  for (const char* name : {"SettingMusicToggle", "SettingSoundToggle", "LanguageButton", "RateButton", "CouponButton",
                           "LinksButton", "ReduceMotionToggle", "LeftHandedToggle"}) {
    const engine::Rect r = view.Object(name).GetComponent<engine::ui::RectTransform>()->canvasRect();
    EXPECT_GE(r.x, field.x) << name;
    EXPECT_LE(r.xMax(), field.xMax()) << name;
    EXPECT_GE(r.y, field.y) << name << " reaches into the bottom rim";
    EXPECT_LE(r.yMax(), field.yMax()) << name << " reaches into the top rim";
  }
  view.Finish();

  std::vector<std::string> keys;
  const scenes::Layout layout = scenes::Layout::Load("settings");
  for (const scenes::LayoutObject& object : layout.objects())
    if (object.text && !object.text->key.empty()) keys.push_back(object.text->key);
  keys.push_back("ui_on");  // the state texts the panel writes
  ASSERT_GE(keys.size(), 10u);
  for (const char* language : {"en", "ko"}) {
    engine::Localization::SetCurrentLanguage(language);
    for (const std::string& key : keys) {
      const std::string text = engine::Localization::Text(key);
      EXPECT_NE(text, key) << key << " has no " << language << " text";
      std::string upper = text;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      EXPECT_EQ(text, upper) << key << " in " << language;
    }
  }
  engine::Localization::SetCurrentLanguage("en");
}

}  // namespace
}  // namespace zorblast_test
