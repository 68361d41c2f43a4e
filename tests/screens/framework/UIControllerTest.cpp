// The screen controller: ruby texts with separators, the purchase effect, and the battle's hooks and
// the dump section that belong to the newest controller only.
#include <gtest/gtest.h>

#include "battle/BattleScreens.h"
#include "battle/GameController.h"
#include "battle/Hero.h"
#include "battle/PrefebsController.h"
#include "data/GameProperty.h"
#include "data/Util.h"
#include "platform/services/Localization.h"
#include "platform/media/AudioSource.h"
#include "services/AudioController.h"
#include "screens/framework/ScreensFixture.h"

namespace {
using namespace Kelvaran;

// Checks the screen controller through the global places where other code meets it: the ruby
// setter, the language setting, the battle's screens and the state dump. Each test calls
// BuildScreens, and what must be known at the controller's creation is stored before that call.
// Texts, sounds and effects are wired afterwards, since they are looked up when they are used.
class ScreenController : public zorblast_test::ScreensFixture {};

TEST_F(ScreenController, EveryRubyChangeShowsWithThousandsSeparators) {
  BuildScreens();
  auto& ingameRubi = Object("rubi", true, &ingame->gameObject()).AddComponent<engine::ui::Text>();
  ingame->rubiText = &ingameRubi;
  auto& mainRubi = Object("mainRubi", true).AddComponent<engine::ui::Text>();
  // The controller keeps a list of ruby texts besides the in-game one, and a single change must
  // reach both.
  ui->rubiTexts.push_back(&mainRubi);
  GameProperty::Instance().SetRubi(1234567);
  // Grouped with the device's separator.
  EXPECT_EQ(ingameRubi.text(), Util::ToFormattedThousands(1234567));
  EXPECT_EQ(mainRubi.text(), Util::ToFormattedThousands(1234567));
  // Under a locale without grouping the two checks above would also pass for plain digits; this
  // one rules that out.
  EXPECT_NE(mainRubi.text(), "1234567");
  // 1234567 - 1234000 = 567, which is below a thousand and so reads the same in any locale.
  GameProperty::Instance().AddRubi(-1234000, "retry");
  EXPECT_EQ(mainRubi.text(), "567");
}

TEST_F(ScreenController, AtCreationSwitchesToTheStoredLanguage) {
  engine::Localization::LoadTable("ko", "key,text\nrank,\xEC\x88\x9C\xEC\x9C\x84\n");
  // Must come before BuildScreens, as the language is switched when the controller is created.
  GameProperty::Instance().SetLanguageCode("ko");
  BuildScreens();
  EXPECT_EQ(engine::Localization::currentLanguage(), "ko");
  EXPECT_EQ(Util::LocalizedText("rank"), "\xEC\x88\x9C\xEC\x9C\x84");
  // The current language is shared by the whole process and would carry over into later tests.
  engine::Localization::Reset();
}

TEST_F(ScreenController, BuyingACostumeSoundsAndPutsTheEffectOverTheHerosHead) {
  BuildScreens();
  engine::GameObject& audioObject = engine::Scene::Active().Create("AudioController");
  auto& audio = audioObject.AddComponent<AudioController>();
  auto& sound = engine::Scene::Active().Create("buyCostume", &audioObject.transform()).AddComponent<engine::AudioSource>();
  audio.buyCostume = &sound;
  // The effect brings its own offset of 0.5, so the final height shows whether it was placed
  // relative to the head. The controller below holds just its address, so the template has to
  // outlive the purchase.
  const engine::Template effect("effect_purchase", [](engine::GameObject& root, const engine::Template&) {
    root.transform().SetLocalPosition({0, 0.5f, 0});
  });
  engine::Scene::Active().Create("PrefebsController").AddComponent<PrefebsController>().buyCostumeEffect = &effect;
  engine::GameObject& heroObject = engine::Scene::Active().Create("Hero");
  heroObject.SetActive(false);  // only its head matters here
  auto& hero = heroObject.AddComponent<Hero>();
  engine::GameObject& head = engine::Scene::Active().Create("head", &heroObject.transform());
  head.transform().SetLocalPosition({0, 3.2f, 0});
  hero.headPostionObject = &head;
  RuntimeGameobject::Instance().hero = &hero;

  ui->PlayBuyCostumeEffect();
  EXPECT_TRUE(sound.isPlaying());
  // Stops the test here if the effect is not under the head, since the next line takes the first
  // child.
  ASSERT_EQ(head.transform().childCount(), 1);
  engine::Transform& placed = *head.transform().GetChild(0);
  EXPECT_EQ(placed.gameObject().name(), "effect_purchase");
  // Head at 3.2 plus the effect's own 0.5 gives 3.7.
  EXPECT_FLOAT_EQ(placed.position().y, 3.7f);
}

TEST_F(ScreenController, TheBattlesScreensAndTheDumpBelongToTheLiveController) {
  BuildScreens();
  BattleScreens* screens = GameController::Screens();
  // The cast turns the panel into the same base type before the addresses are compared.
  ASSERT_EQ(screens, static_cast<BattleScreens*>(ingame)) << "the panel the controller holds, though hidden";
  screens->ShowInform("Preparing...", 1.5f);
  EXPECT_TRUE(ui->informPanel->gameObject().activeSelf());
  EXPECT_EQ(ui->informPanel->informText->text(), "Preparing...");
  EXPECT_TRUE(engine::StateDump::Collect().contains("screens"));

  // The canvas carries the controller and all its panels, so ui, ingame and the other fixture
  // pointers must not be used after the next frame. The remaining checks go through global access
  // alone.
  engine::Destroy(&ui->gameObject());
  Frames(1);
  EXPECT_EQ(GameController::Screens(), nullptr) << "the battle goes on without screens";
  // The ruby hook has to be empty, or the next ruby change would call into a destroyed controller.
  EXPECT_FALSE(GameProperty::Instance().refreshRubiText);
  EXPECT_FALSE(engine::StateDump::Collect().contains("screens"));
}

}  // namespace
