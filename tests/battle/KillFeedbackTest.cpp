// What the player sees of a blow: the kill pops, the sparks at the blade, the drop's flight to the ruby
// counter and the hits in a row; none of it changes the score or the rubies.
#include "battle/KillFeedback.h"

#include <cmath>
#include <functional>

#include "BattleFixture.h"
#include "platform/media/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace battle_test {
namespace {

// Builds the small battle with a hand-made camera, canvas and feedback layer, so each test can
// strike with the hero and then read the labels, images and positions the layer shows. The pools
// are small and filled here: three pops, two big pops and two drops. Tests mix immediate checks
// after a strike with checks after a stretch of game time, so the waits between them matter.
class KillFeedbackTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    // The template only sets a tag, which is all the spark test needs to find the copies. It has
    // to be registered before the lookup by name at the end of this setup.
    engine::Templates::Register(engine::Template("test_spark", [](engine::GameObject& root, const engine::Template&) {
      root.SetTag("Spark");
    }));
    MakeBattle();
    engine::GameObject& cam = engine::Scene::Active().Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 5.5f, -10});
    cam.AddComponent<engine::Camera>().orthographicSize = 10.67f;

    engine::GameObject& canvas = engine::Scene::Active().Create("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    canvas.AddComponent<engine::ui::RectTransform>().StretchToParent();
    engine::GameObject& layer = engine::Scene::Active().Create("feedback", &canvas.transform());
    layer.AddComponent<engine::ui::RectTransform>().StretchToParent();
    feedback = &layer.AddComponent<KillFeedback>();
    // Slots start inactive, so an active one later means the feedback has put it to use. Each gets
    // its RectTransform here because At() dereferences that component without a null check.
    auto slot = [&](const char* name) -> engine::GameObject& {
      engine::GameObject& o = engine::Scene::Active().Create(name, &layer.transform());
      o.AddComponent<engine::ui::RectTransform>();
      o.SetActive(false);
      return o;
    };
    for (int i = 0; i < 3; ++i) feedback->pops.push_back(&slot("pop").AddComponent<engine::ui::Text>());
    for (int i = 0; i < 2; ++i) feedback->bigPops.push_back(&slot("bigPop").AddComponent<engine::ui::Text>());
    for (int i = 0; i < 2; ++i) feedback->drops.push_back(&slot("drop").AddComponent<engine::ui::Image>());
    engine::GameObject& counter = engine::Scene::Active().Create("counter", &layer.transform());
    auto& at = counter.AddComponent<engine::ui::RectTransform>();
    // Pinned to the parent's top right corner, 150 units in and 140 down, so this anchoredPosition
    // is not measured from the same point as the positions LayerPoint() gives.
    at.anchorMin = at.anchorMax = {1, 1};
    at.anchoredPosition = {-150, -140};
    feedback->rubyCounter = &counter;
    engine::GameObject& combo = engine::Scene::Active().Create("combo", &layer.transform());
    combo.AddComponent<engine::ui::RectTransform>();
    feedback->comboRoot = &combo;
    feedback->comboText = &combo.AddComponent<engine::ui::Text>();
    feedback->sparkPrefebs = engine::Templates::Find("test_spark");
    Frames(1);
  }

  // One strike to the right at an enemy standing at x; back to idle afterwards.
  void StrikeAt(float x, float y = 0, int id = 0) {
    AIBase& enemy = Enemy(id, x, y);
    // No coin may fall here, so the strikes made through this helper leave the drops and the
    // rubies alone.
    enemy.coinDropProbability = 0;
    Frames(1);
    hero_->OnRightAttack();
    GameSeconds(0.35);
  }
  void Miss() {
    hero_->OnLeftAttack();  // nobody on the left
    GameSeconds(0.45);
  }
  static engine::Vector2 At(const engine::GameObject& o) {
    return o.GetComponent<engine::ui::RectTransform>()->anchoredPosition;
  }
  // The layer point of a world point, as the camera shows it.
  engine::Vector2 LayerPoint(engine::Vector3 world) const {
    // Goes from world to screen, then undoes the layer's origin and scale. With an origin of (100,
    // 50) and a scale of 2, the screen point (300, 250) becomes (100, 100).
    const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
    const auto frame = engine::ui::RectTransform::FrameOf(feedback->gameObject());
    return {(s.x - frame.origin.x) / frame.scale.x, (s.y - frame.origin.y) / frame.scale.y};
  }

  KillFeedback* feedback = nullptr;
};

TEST_F(KillFeedbackTest, EveryKillPopsPlusOneAboveTheEnemyAndEveryFifthTheKillCountWhileTheScoreCountsOne) {
  // Ten kills reach the fifth-kill message twice. Checking the score after each one shows that "5
  // KILLS!" still adds a single point.
  for (int kill = 1; kill <= 10; ++kill) {
    StrikeAt(1.0f);
    ASSERT_EQ(game_->Score(), kill);
  }
  std::vector<std::string> texts;
  for (const auto& e : Events("kill_pop")) texts.push_back(e["text"]);
  EXPECT_EQ(texts, (std::vector<std::string>{"+1", "+1", "+1", "+1", "5 KILLS!", "+1", "+1", "+1", "+1", "10 KILLS!"}));

  // A fresh pop starts over the enemy's head and rises; it fades and leaves.
  Enemy(0, 1.0f);
  Frames(1);
  // This is the eleventh kill, so a plain "+1" is due and not a kill count.
  hero_->OnRightAttack();
  engine::GameObject* pop = nullptr;
  // Looks for the slot by its state and text, so the test does not depend on which of the three is
  // reused.
  for (const auto& p : feedback->pops)
    if (p->gameObject().activeSelf() && p->text() == "+1") pop = &p->gameObject();
  ASSERT_NE(pop, nullptr);
  const engine::Vector2 start = At(*pop);
  EXPECT_NEAR(start.x, LayerPoint({1.0f, 0, 0}).x, 1.0f);
  EXPECT_GT(start.y, LayerPoint({1.0f, 1.5f, 0}).y) << "above the enemy, not at its feet";
  // The two waits add up to 1.1 lifetimes: at 0.8 the pop must still be rising and fading, and
  // after the other 0.3 it must be gone.
  GameSeconds(KillFeedback::POP_SECONDS * 0.8);
  EXPECT_GT(At(*pop).y, start.y);
  EXPECT_LT(pop->GetComponent<engine::ui::Text>()->color().a, 1.0f);
  GameSeconds(KillFeedback::POP_SECONDS * 0.3);
  EXPECT_FALSE(pop->activeSelf());
  EXPECT_EQ(feedback->InFlight(), 0);
}

TEST_F(KillFeedbackTest, SparksFlyWhereTheBladeMeetsTheEnemyNotAtItsFeet) {
  struct Case {
    const char* what;
    int id;
    float x, y;
    float sparkY;
  };
  // The soldier stands at height 0, so its spark is expected at BLADE_HEIGHT; the eagle hangs at
  // 2.5 and its spark is expected at that same height.
  for (const Case& c : {Case{"a soldier on the ground", 0, 1.2f, 0.0f, KillFeedback::BLADE_HEIGHT},
                        Case{"an eagle in the air", 4, 1.2f, 2.5f, 2.5f}}) {
    SCOPED_TRACE(c.what);
    StrikeAt(c.x, c.y, c.id);
    const auto sparks = engine::GameObject::FindGameObjectsWithTag("Spark");
    ASSERT_FALSE(sparks.empty());
    const engine::Vector3 p = sparks.back()->transform().position();
    EXPECT_NEAR(p.y, c.sparkY, 1e-4f);
    EXPECT_GT(p.x, 0.0f);
    EXPECT_LT(p.x, c.x) << "on the side that faces the hero";
    // Clears this case's sparks so that the next case cannot pass or fail on one left over.
    for (auto* s : sparks) engine::Destroy(s);
    Frames(1);
  }
}

TEST_F(KillFeedbackTest, HitsInARowCountUntilAMissADeathANewRunOrASecondChance) {
  const std::vector<std::pair<const char*, std::function<void()>>> breaks = {
      {"a swing at an empty side", [&] { Miss(); }},
      {"a target out of reach", [&] { StrikeAt(3.0f); }},
      {"the hero's death",
       [&] {
         // One blow may leave the hero alive and invincible, so the flag is cleared before each
         // blow; otherwise the loop might never bring the life down to zero.
         while (hero_->Life() > 0) {
           hero_->isInvincibility = false;
           hero_->OnDead("cha_dead01", false, "test");
         }
       }},
      {"a new run", [&] { game_->Restart(); }},
      {"a second chance", [&] { game_->Retry(); }},
  };
  for (const auto& [what, breakIt] : breaks) {
    SCOPED_TRACE(what);
    // Earlier cases can leave the hero dead, and the strikes below need it ready to fight.
    hero_->Reset(false);
    StrikeAt(1.0f);
    EXPECT_EQ(feedback->Combo(), 1);
    EXPECT_FALSE(feedback->comboRoot->activeSelf()) << "one hit is no run of hits";
    StrikeAt(1.0f);
    StrikeAt(1.0f);
    EXPECT_EQ(feedback->Combo(), 3);
    EXPECT_TRUE(feedback->comboRoot->activeSelf());
    EXPECT_EQ(feedback->comboText->text(), "3");
    const int score = game_->Score();
    breakIt();
    EXPECT_EQ(feedback->Combo(), 0);
    EXPECT_FALSE(feedback->comboRoot->activeSelf());
    // Restart is exempt because a new run need not keep the old score. The name is wrapped in a
    // std::string so that the text is compared and not the pointers.
    if (std::string(what) != "a new run") {
      EXPECT_EQ(game_->Score(), score) << "the count is display only";
    }
    // The target out of reach is still standing after its case and would disturb the next strikes.
    // The wait lets the game over that follows a death come and go before the next case.
    game_->DestroyAllEnemy();
    GameSeconds(0.6);
  }
}

TEST_F(KillFeedbackTest, ADropPaysWhenItFallsAndFliesToTheCounterOnGameTime) {
  // The ruby count lives in a singleton, so the test compares against its value at the start and
  // not against zero.
  const int rubies = GameProperty::Instance().GetRubi();
  AIBase& enemy = Enemy(0, 1.0f);
  enemy.coinDropProbability = 100;
  Frames(1);
  hero_->OnRightAttack();
  // Read straight after the strike with no frame in between, so the ruby is paid by the kill and
  // not by the flight.
  EXPECT_EQ(GameProperty::Instance().GetRubi(), rubies + 1);
  engine::GameObject& drop = feedback->drops[0]->gameObject();
  ASSERT_TRUE(drop.activeSelf());
  EXPECT_EQ(feedback->drops[0]->sprite(), "pickup_coin");
  const engine::Vector2 from = At(drop);
  EXPECT_NEAR(from.x, LayerPoint({1.0f, 0, 0}).x, 1.0f);

  // Paused once the hit-stop is over, it hangs where it is.
  Frames(4);
  const engine::Vector2 paused = At(drop);
  engine::Time::SetTimeScale(0);
  Frames(30);
  // Exact equality is intended: with the time scale at 0, thirty frames must not move the drop at
  // all.
  EXPECT_EQ(At(drop).x, paused.x);
  EXPECT_EQ(At(drop).y, paused.y);
  engine::Time::SetTimeScale(1);

  const auto layer = engine::ui::RectTransform::FrameOf(feedback->gameObject());
  const auto target = engine::ui::RectTransform::FrameOf(*feedback->rubyCounter);
  // The counter hangs from a corner, so its position is derived from the two frames, in the same
  // way as LayerPoint(), before it is compared with the drop's.
  const engine::Vector2 counter((target.origin.x - layer.origin.x) / layer.scale.x,
                                (target.origin.y - layer.origin.y) / layer.scale.y);
  const auto distance = [&](engine::Vector2 p) { return std::hypot(p.x - counter.x, p.y - counter.y); };
  GameSeconds(KillFeedback::FLIGHT_SECONDS * 0.9);
  // After nine tenths of the flight time, plus the four frames before the pause, less than a
  // quarter of the starting distance may remain. The next wait takes the flight past its full
  // length.
  EXPECT_LT(distance(At(drop)), distance(from) * 0.25f);
  GameSeconds(KillFeedback::FLIGHT_SECONDS * 0.2);
  EXPECT_FALSE(drop.activeSelf());
  EXPECT_GT(feedback->rubyCounter->transform().localScale().x, 1.0f) << "the counter answers the arrival";
  EXPECT_EQ(GameProperty::Instance().GetRubi(), rubies + 1) << "the arrival pays nothing more";
}

}  // namespace
}  // namespace battle_test
