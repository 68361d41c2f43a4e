// The hero: costume, target choice, strikes and misses with the hit-stop, lives and the shield, death
// and the special skill.
#include "BattleFixture.h"
#include "costumes/CopSpecialSkill.h"

#include "battle/Background.h"
#include "battle/CameraShake.h"
#include <functional>

#include "platform/core/Input.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/store/Resources.h"

namespace battle_test {
namespace {

// Tests here begin with a battle that is built but not started, so one that needs a charge has to
// call StartGame or Restart itself.
class HeroFixture : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    MakeBattle();
  }
  // Frames until the current strike has ended.
  void FinishStrike() {
    // The limit of 120 frames turns a strike that does not end into a failure instead of an
    // endless loop. The assertion returns from this helper only, so the calling test carries on
    // after it fails.
    for (int i = 0; i < 120 && hero_->status == Hero::ATTACKING; ++i) Frames(1);
    ASSERT_EQ(hero_->status, Hero::IDLE);
  }
  // The name belongs to the current avatar's animator. A costume change replaces the avatar, so
  // the reference must not be kept across one.
  const std::string& State() const { return hero_->animator->currentStateName(); }
};

TEST_F(HeroFixture, WearsTheCostumeAsAProxiedAvatarUnderTheHero) {
  ASSERT_TRUE(hero_->avator);
  EXPECT_EQ(hero_->avator->transform().parent(), &hero_->transform());
  // The proxy sits on the avatar because the animation events arrive there; it passes them on to
  // the hero.
  EXPECT_NE(hero_->avator->GetComponent<HeroProxy>(), nullptr);
  EXPECT_EQ(hero_->animator.get(), hero_->avator->GetComponent<engine::Animator>());
  ASSERT_NE(hero_->costumeInfo, nullptr);
  EXPECT_EQ(hero_->costumeInfo->id, kTestCostume);
  EXPECT_EQ(hero_->Life(), 3);
  // Three lives show two hearts, since the last life has none. The offset of -0.5 goes with the
  // pair; at the last life the root is back at 0.
  EXPECT_EQ(hero_->heartRoot->transform().localPosition(), engine::Vector3(-0.5f, 4.59f, 0));
  EXPECT_TRUE(hero_->firstHeart->activeSelf());
  EXPECT_TRUE(hero_->secondHeart->activeSelf());
  // The controller's first frame resets the hero with the special idle.
  EXPECT_EQ(State(), "cha_special");
  EXPECT_EQ(game_->status, GameController::MAIN);
  // The shield rides on the avatar's first child; the copied template is gone.
  EXPECT_EQ(hero_->shieldReflectRootObject->transform().parent(), hero_->avator->transform().GetChild(0));
  EXPECT_EQ(engine::GameObject::Find(kAvatarTemplate), nullptr);

  // The Ref shows whether the old avatar was really destroyed and not merely detached; the frame
  // after the change gives the destruction time to take effect.
  engine::Ref<engine::GameObject> previous = hero_->avator;
  hero_->ApplyCostumeByID(kTestCostumeTwoCharges, true);
  Frames(1);
  EXPECT_FALSE(previous);
  EXPECT_EQ(hero_->costumeInfo->skillInventory, 2);
  EXPECT_EQ(State(), "cha_special");
  hero_->ApplyCostumeByID(-1, false);  // unknown: the look stays
  EXPECT_EQ(hero_->costumeInfo->id, kTestCostumeTwoCharges);
}

TEST_F(HeroFixture, TargetIsTheNearestLiveEnemyFromTheStruckSide) {
  struct Placed {
    float x;
    bool dying;
  };
  struct Case {
    const char* name;
    std::vector<Placed> enemies;
    bool left;
    int expected;  // index into enemies, -1 for none
  };
  // Distances are measured from the hero at 0: on the left -0.6 beats -1.2. Of two enemies at -1.0
  // the first one made is kept, so a later one has to be strictly nearer to replace it. At -100 an
  // enemy is on the right side but beyond the search limit.
  const Case cases[] = {
      {"nearest", {{-1.2f, false}, {-0.6f, false}}, true, 1},
      {"tie keeps the earlier", {{-1.0f, false}, {-1.0f, false}}, true, 0},
      {"other side ignored", {{0.5f, false}, {-2.5f, false}}, true, 1},
      {"right side", {{0.5f, false}, {-0.4f, false}}, false, 0},
      {"dying skipped", {{-0.5f, true}, {-1.3f, false}}, true, 1},
      {"none on the side", {{0.7f, false}}, true, -1},
      {"too far for any choice", {{-100.0f, false}}, true, -1},
  };
  for (const Case& c : cases) {
    std::vector<engine::GameObject*> roots;
    for (const Placed& p : c.enemies) {
      AIBase& e = Enemy(0, p.x);
      // Just the flag is set, so the enemy is still in the scene and the search itself has to pass
      // over it.
      e.bDie = p.dying;
      // An enemy may hang under a parent object, and then the search returns that parent, so the
      // expected object is the parent where there is one.
      roots.push_back(e.transform().parent() ? &e.transform().parent()->gameObject() : &e.gameObject());
    }
    engine::GameObject* found = hero_->FindNearestTarget(c.left);
    EXPECT_EQ(found, c.expected < 0 ? nullptr : roots[static_cast<size_t>(c.expected)]) << c.name;
    // An enemy left over would be a candidate in the next case.
    game_->DestroyAllEnemy();
    Frames(1);
  }
}

TEST_F(HeroFixture, AStrikeHitsBelowTheRangeAndStopsTimeForAnInstant) {
  struct Case {
    float x;
    bool hit;
  };
  // The range of 1.6 is exclusive: 1.59 hits and exactly 1.6 misses. The enemies at 1.6 and 2.5
  // are still found as targets, so these misses turn the side and stop time just as the hit does.
  const Case cases[] = {{-1.59f, true}, {-1.6f, false}, {-2.5f, false}};
  for (const Case& c : cases) {
    AIBase& enemy = Enemy(0, c.x);
    // Starting from 2 lets the reset to 0 on a miss be told from a combo that was not raised at
    // all.
    hero_->attackCombo = 2;
    TraceLines().clear();
    hero_->OnLeftAttack();
    EXPECT_EQ(enemy.bDie, c.hit) << c.x;
    EXPECT_FALSE(hero_->bLeftDirection) << "a strike that found a target flips the side";
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    const auto strikes = Events("strike");
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_EQ(strikes[0]["result"], c.hit ? "hit" : "miss");
    EXPECT_NEAR(strikes[0]["distance"].get<double>(), -c.x, 1e-5);
    if (c.hit) {
      // The enemy takes over the combo as it stands after the strike, so the comparison is with
      // the field and not with the 2 set above.
      EXPECT_EQ(enemy.knoubackType, hero_->attackCombo);
      EXPECT_EQ(Events("kill").size(), 1u);
    } else {
      EXPECT_EQ(hero_->attackCombo, 0);
      EXPECT_EQ(State(), "cha_fail_attack");
    }
    Frames(2);  // the hit-stop waits 0.04 s of real time, not game time: frames 1 and 2 stand still
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    Frames(1);  // the third frame passes 0.04 s
    // The hit-stop hands over to the battle's scale of 1.3, not to the 1.0 that applied before the
    // first strike.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.3f);
    FinishStrike();
    game_->DestroyAllEnemy();
    Frames(1);
  }
}

TEST_F(HeroFixture, ASkillFiredDuringTheHitStopKeepsTheSkillTimeScale) {
  game_->StartGame();  // a costume never fired holds one charge
  Enemy(0, -1.0f);
  hero_->OnLeftAttack();
  ASSERT_EQ(hero_->status, Hero::ATTACKING);
  ASSERT_EQ(engine::Time::timeScale(), 0.0f);
  game_->SetRageMode();  // the button answers while the strike is still under way
  ASSERT_EQ(hero_->status, Hero::RAGING);
  // Four frames are about 0.067 s of real time, past the 0.04 s of the hit-stop. Its end must
  // leave the skill's scale alone instead of writing the battle's.
  Frames(4);  // the hit-stop has ended
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), Hero::SKILL_TIME_SCALE);
  // The skill lasts one second of game time, so 1.1 s is just past its end, where the battle's
  // scale comes back.
  GameSeconds(1.1);
  EXPECT_EQ(hero_->status, Hero::IDLE);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), Hero::BATTLE_TIME_SCALE);
}

TEST_F(HeroFixture, UpgradesSetTheStrikeAndMissAnimationSpeeds) {
  GameProperty::Instance().SetUpgradeAttackSpeed(3);  // affectValue 1.24
  GameProperty::Instance().SetUpgradeDex(1);          // affectValue 1.07
  // The speeds reach the animator through this call, so it has to follow the two upgrades. Attack
  // speed drives the strike and dex the miss, and neither touches the other's value.
  hero_->PlayStartAnimation();
  EXPECT_FLOAT_EQ(hero_->animator->GetFloat("attackSpeed"), 1.24f);
  EXPECT_FLOAT_EQ(hero_->animator->GetFloat("failAttackSpeed"), 1.07f);
}

TEST_F(HeroFixture, EachBattleShakeHasItsAmountAndDuration) {
  engine::GameObject& backdrop = engine::Scene::Active().Create("Background");
  CameraShake& shake = backdrop.AddComponent<CameraShake>();
  backdrop.AddComponent<Background>().backgroundShake = &shake;
  Frames(1);
  // Sends a named event through the avatar's proxy, the way an animation does, so the route from
  // the name to the hero is tested too; the proxy must report that it handled the event.
  const auto avatarEvent = [this](const char* name) {
    engine::AnimationEvent event;
    event.name = name;
    EXPECT_TRUE(hero_->avator->GetComponent<HeroProxy>()->DispatchAnimationEvent(event)) << name;
  };
  struct Case {
    const char* cause;
    // A std::function is needed because the causes capture the fixture or the local avatarEvent,
    // which a plain function pointer cannot do.
    std::function<void()> fire;
    float amount, duration;
  };
  const Case cases[] = {
      {"a strike that hits",
       [this] {
         Enemy(0, -1.0f);
         hero_->OnLeftAttack();
         EXPECT_TRUE(hero_->bHunt);
       },
       6.5f, 0.01f},
      {"a costume skill's hit", [this] { hero_->OnRageAttackDirectionHitPoint(GameController::LEFT); }, 5.5f, 0.1f},
      {"the plain skill's hit", [&] { avatarEvent("OnRageAttackHitPoint"); }, 55.5f, 0.2f},
      {"the avatar's BigShakeCamera", [&] { avatarEvent("BigShakeCamera"); }, 30.5f, 0.05f},
  };
  for (const Case& c : cases) {
    // From rest, so that the request alone makes the start values.
    shake.shakeDuration = 0;
    // A running shake notices in its own update that no duration is left, so a frame has to pass
    // before isRunning is read.
    Frames(1);
    ASSERT_FALSE(shake.isRunning) << c.cause;
    shake.shakeAmount = shake.startAmount = shake.startDuration = 0;
    c.fire();
    EXPECT_FLOAT_EQ(shake.startAmount, c.amount) << c.cause;
    EXPECT_FLOAT_EQ(shake.startDuration, c.duration) << c.cause;
    // The first case leaves a strike under way, and it must end before the next one; after the
    // others the hero is already idle and this returns at once.
    FinishStrike();
    game_->DestroyAllEnemy();
  }
}

TEST_F(HeroFixture, ASwingAtAnEmptySideNeitherFlipsNorStopsTime) {
  Enemy(0, 1.0f);  // only on the other side
  // The 2 has to survive: a swing with no target leaves the combo as it is, whereas a miss of a
  // target out of range resets it to 0.
  hero_->attackCombo = 2;
  hero_->OnLeftAttack();
  EXPECT_TRUE(hero_->bLeftDirection);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(hero_->attackCombo, 2);
  EXPECT_EQ(State(), "cha_fail_attack");
  EXPECT_TRUE(hero_->IsFacingLeft());
  const auto strikes = Events("strike");
  ASSERT_EQ(strikes.size(), 1u);
  // The strike is still recorded, but with a null distance, because there was no target to measure
  // to.
  EXPECT_TRUE(strikes[0]["distance"].is_null());
  EXPECT_EQ(strikes[0]["side"], "left");
  FinishStrike();  // a miss ends only with OnEndAttack
}

TEST_F(HeroFixture, TapsWhileNotIdleAreDropped) {
  const Hero::Status busy[] = {Hero::ATTACKING, Hero::RAGING, Hero::DEAD};
  for (Hero::Status status : busy) {
    AIBase& enemy = Enemy(0, -1.0f);
    // The status is forced without an animation behind it, so nothing would end it; the loop sets
    // it back to IDLE itself.
    hero_->status = status;
    TraceLines().clear();
    hero_->OnLeftAttack();
    hero_->OnAttack();
    EXPECT_FALSE(enemy.bDie) << status;
    EXPECT_TRUE(Events("strike").empty()) << status;
    hero_->status = Hero::IDLE;
    game_->DestroyAllEnemy();
    Frames(1);
  }
  AIBase& first = Enemy(0, -1.0f);
  AIBase& second = Enemy(0, 1.0f);
  hero_->OnLeftAttack();
  // The first strike has already turned the side to the right, so this tap would kill the second
  // enemy if it were not dropped.
  hero_->OnAttackAutoSide();  // during the first strike
  EXPECT_TRUE(first.bDie);
  EXPECT_FALSE(second.bDie);
  FinishStrike();
  hero_->OnAttackAutoSide();  // the flipped side
  EXPECT_TRUE(second.bDie);
}

TEST_F(HeroFixture, DevelopmentBuildsStrikeWithKeysAAndLAndReleaseBuildsDoNot) {
  for (const bool development : {true, false}) {
    SCOPED_TRACE(development ? "development build" : "release build");
    engine::Application::SetDevelopmentBuildForTests(development);
    AIBase& left = Enemy(0, -1.0f);
    AIBase& right = Enemy(0, 1.0f);
    // A queued key is seen by the next frame, so one frame has to lie between the press and the
    // release.
    engine::Input::QueueKey(engine::KeyCode::A, true);
    Frames(1);
    engine::Input::QueueKey(engine::KeyCode::A, false);
    EXPECT_EQ(left.bDie, development);
    // In a release build no strike has begun, so the hero is idle and this returns at once.
    FinishStrike();
    // The enemy on the right stands at 1.0, well within the range of 1.6, so if it survives, the
    // key did not strike.
    engine::Input::QueueKey(engine::KeyCode::L, true);
    Frames(1);
    engine::Input::QueueKey(engine::KeyCode::L, false);
    EXPECT_EQ(right.bDie, development);
    FinishStrike();
    game_->DestroyAllEnemy();
    Frames(1);
  }
  // The build kind is not part of the battle, so it is put back here for the tests that run
  // afterwards.
  engine::Application::ResetForTests();
}

TEST_F(HeroFixture, EveryFifthKillByStrikesShowsTheRageAttack) {
  for (int kill = 1; kill <= 10; ++kill) {
    Enemy(0, -1.0f);
    hero_->OnLeftAttack();
    // Kills 5 and 10 show the rage attack. The others show the state numbered after the combo, so
    // a combo of 2 gives cha_attack02.
    if (kill % 5 == 0) {
      EXPECT_EQ(State(), "cha_rageattack") << kill;
    } else {
      EXPECT_EQ(State(), "cha_attack0" + std::to_string(hero_->attackCombo)) << kill;
    }
    EXPECT_EQ(game_->Score(), kill);
    // The strike has to end first, because a tap during it is dropped and the score would then
    // fall behind the loop's count.
    FinishStrike();
  }
}

TEST_F(HeroFixture, LivesBreakHeartsAndRaiseTheShieldUntilTheLastOne) {
  // The hearts break from the second to the first, so the array is in the order of the hits.
  const engine::Ref<engine::GameObject> hearts[] = {hero_->secondHeart, hero_->firstHeart};
  for (int hit = 0; hit < 2; ++hit) {
    hero_->OnDead("cha_deadBySoldier", true, "0,0,0,0,type=0");
    EXPECT_EQ(hero_->Life(), 2 - hit);
    // A broken heart stays active, because the break is an animation played on it and would be cut
    // off if the heart were hidden at once.
    EXPECT_TRUE(hearts[hit]->activeSelf());
    EXPECT_TRUE(hearts[hit]->GetComponent<engine::Animator>()->IsInState("gui_heart01"));
    EXPECT_TRUE(hero_->isInvincibility);
    EXPECT_TRUE(hero_->shieldReflectRootObject->activeSelf());
    hero_->OnDead("cha_deadBySoldier", true, "ignored");  // under the shield
    EXPECT_EQ(hero_->Life(), 2 - hit);
    GameSeconds(1.1);  // the shield animation's end event, through the proxy on the shield
    EXPECT_FALSE(hero_->isInvincibility);
    EXPECT_FALSE(hero_->shieldReflectRootObject->activeSelf());
  }
  EXPECT_EQ(hero_->heartRoot->transform().localPosition(), engine::Vector3(0, 4.59f, 0));

  // The hero has to face right at this point, or facing left after the lethal hit would prove
  // nothing.
  ASSERT_FALSE(hero_->IsFacingLeft());
  hero_->OnDead("cha_deadByAllow", true, "1,0,2,0,type=1");
  EXPECT_EQ(hero_->status, Hero::DEAD);
  EXPECT_EQ(State(), "cha_deadByAllow");
  EXPECT_TRUE(hero_->IsFacingLeft());  // turned to the attacker's side
  EXPECT_FALSE(hero_->shieldReflectRootObject->activeSelf());
  const auto hits = Events("hero_hit");
  // Two hits that broke hearts and the lethal one make three; the two taken under the shield left
  // no event.
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[2]["lives"], 0);
  EXPECT_EQ(hits[2]["attacker"], "1,0,2,0,type=1");
  // The game over follows half a second of game time later.
  GameSeconds(0.45);
  EXPECT_EQ(game_->retryCount, 0);
  // This brings the wait from 0.45 s to 0.55 s, so the two checks enclose the half second.
  // retryCount going to 1 shows that GameOver has run.
  GameSeconds(0.1);
  EXPECT_EQ(game_->retryCount, 1);
}

// The art's break ends with the heart shrunk to a fifth and transparent, and holds that pose; a heart
// shown again for the lives of the next run starts whole, run after run.
TEST_F(HeroFixture, HeartsBrokenInOneRunAreWholeInTheNext) {
  const std::optional<std::string> art = engine::Resources::LoadText("hero_heart.anim");
  ASSERT_TRUE(art);
  // Controller is here a function that turns the animation text into an animator controller. The
  // test class of the same name in GameControllerTest.cpp is hidden in that file's unnamed
  // namespace.
  const auto controller = Controller(art->c_str(), "hero_heart");
  const engine::Ref<engine::GameObject> hearts[] = {hero_->firstHeart, hero_->secondHeart};
  for (const auto& heart : hearts) {
    heart->GetComponent<engine::Animator>()->SetController(controller);
    // The break fades the heart as well as shrinking it, so the heart needs a renderer whose alpha
    // can be animated and then read by whole.
    heart->AddComponent<engine::SpriteRenderer>();
  }
  auto whole = [](const engine::GameObject& heart) {
    return heart.activeInHierarchy() && heart.transform().localScale().x == 1.0f &&
           heart.GetComponent<engine::SpriteRenderer>()->color().a == 1.0f;
  };
  // The first run has no break behind it; the second and third show that the hearts recover from
  // one, and do so repeatedly.
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE(run);
    game_->Restart();
    Frames(1);
    ASSERT_EQ(hero_->Life(), 3);
    EXPECT_TRUE(whole(*hero_->firstHeart)) << "first heart";
    EXPECT_TRUE(whole(*hero_->secondHeart)) << "second heart";
    for (int hit = 0; hit < 2; ++hit) {
      hero_->OnDead("cha_deadBySoldier", true, "test");
      // The shield is ended by hand, or the second hit would be absorbed and the hero would stay
      // at two lives.
      hero_->OnInvincibilityAnimationEnd();
    }
    GameSeconds(0.6);  // both breaks have played to their end
    ASSERT_EQ(hero_->Life(), 1);
    // Proves that the break reached its shrunken pose; without that, finding the heart whole in
    // the next run would mean nothing.
    EXPECT_NEAR(hero_->firstHeart->transform().localScale().x, 0.2f, 1e-4f);
  }
}

TEST_F(HeroFixture, AfterAnEnemyKillsTheHeroRetryAndRestartBringBackAHeroThatFights) {
  MakePanel();
  struct Case {
    const char* name;
    void (*resume)(GameController&, InGamePanel&);
  };
  const Case cases[] = {
      {"Retry", [](GameController& g, InGamePanel& p) {
         p.retryPanel->GetComponent<RetryPanel>()->didBuyRetryTicket = true;
         g.Retry();
       }},
      {"Restart", [](GameController& g, InGamePanel& p) {
         p.retryPanel->GetComponent<RetryPanel>()->BackAction();  // declined
         p.missionPanel->SetActive(false);
         g.Restart();
       }},
  };
  for (const Case& c : cases) {
    // The Restart also clears retryCount. Without it the death in the second case would be the
    // second of the same run, and the panel would not be offered.
    game_->Restart();  // a fresh run of the three-life costume, holding its first charge
    Frames(1);
    // With a single life the enemy's first hit kills, instead of breaking a heart and raising the
    // shield.
    hero_->SetLife(1);
    Enemy(0, -0.9f);  // within its reach: its attack lands
    for (int i = 0; i < 120 && hero_->status != Hero::DEAD; ++i) Frames(1);
    ASSERT_EQ(hero_->status, Hero::DEAD) << c.name;
    // The charge is still held, yet a dead hero must not be able to fire it, so the button is
    // closed.
    ASSERT_FALSE(panel_->rageAttackButton->interactable) << c.name;
    // Goes past the half second between the death and the game over, which is when the offer
    // opens.
    GameSeconds(0.6);
    ASSERT_TRUE(panel_->retryPanel->activeSelf()) << c.name;

    c.resume(*game_, *panel_);
    Frames(1);
    EXPECT_EQ(Count(Tags::ENEMY), 0) << c.name << ": the killer is gone";
    EXPECT_EQ(hero_->status, Hero::IDLE) << c.name;
    EXPECT_EQ(hero_->Life(), 3) << c.name << ": the costume's lives again";
    EXPECT_TRUE(panel_->rageAttackButton->interactable) << c.name << ": the held charge can be fired";
    AIBase& next = Enemy(0, -1.0f);
    hero_->OnLeftAttack();
    EXPECT_TRUE(next.bDie) << c.name << ": strikes again";
    FinishStrike();
    // This hit also shows that no shield was left up by the resume, since a shielded hero would
    // lose no life.
    hero_->OnDead("cha_deadBySoldier", true, "after " + std::string(c.name));
    EXPECT_EQ(hero_->Life(), 2) << c.name << ": a hit costs one life";
    EXPECT_NE(hero_->status, Hero::DEAD) << c.name;
    // The hit raised the shield; it is ended by hand so that the enemy of the next case can hurt
    // the hero.
    hero_->OnInvincibilityAnimationEnd();
  }
}

TEST_F(HeroFixture, ALethalHitDuringTheSkillWaitsForTheSkillToEnd) {
  // Gives the unused costume its first charge, which SetRageMode spends below.
  game_->StartGame();
  hero_->SetLife(1);
  AIBase& left = Enemy(0, -2.0f);
  AIBase& right = Enemy(0, 2.0f);
  engine::Instantiate("test_arrow");
  game_->SetRageMode();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.8f);
  EXPECT_EQ(Events("skill_start").size(), 1u);
  // The last life is lost at once, but the hero stays in the skill: the status remains RAGING and
  // the skill still reaches its hit point.
  hero_->OnDead("cha_deadBySoldier", true, "skill");
  EXPECT_EQ(hero_->Life(), 0);
  EXPECT_EQ(hero_->status, Hero::RAGING);

  GameSeconds(0.6);  // the rage skill's hit point
  EXPECT_TRUE(left.bDie);
  EXPECT_TRUE(right.bDie);
  EXPECT_EQ(Count(Tags::ARROW), 0);
  EXPECT_EQ(game_->Score(), 2);
  EXPECT_FLOAT_EQ(game_->RageScore(), 0);  // skill kills add no rage
  // The loop would pass on an empty list too; it is the score of 2 above that shows there were
  // kills.
  for (const auto& kill : Events("kill")) EXPECT_EQ(kill["by"], "skill");
  EXPECT_EQ(Count("Effect"), 2);  // a bomb at each
  EXPECT_FLOAT_EQ(emitter_->emitDelay, 2.5f);

  // Together with the 0.6 s above this makes 1.1 s, just past the end of the skill, so the scale
  // goes from 0.8 to the battle's 1.3.
  GameSeconds(0.5);
  EXPECT_EQ(hero_->status, Hero::IDLE);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.3f);
  EXPECT_EQ(hero_->bLeftDirection, emitter_->bLeft);
  EXPECT_EQ(Events("skill_end").size(), 1u);
  // The skill leaves the hero IDLE with no lives, and it is this next hit that makes it DEAD.
  hero_->OnDead("cha_deadBySoldier", true, "after");
  EXPECT_EQ(hero_->status, Hero::DEAD);
}

TEST_F(HeroFixture, ASpecialCostumeHandsTheSkillToItsAvatar) {
  // The flag is changed on a copy, so the costume data that other code reads stays as it is. The
  // hero merely points at the copy, which lives as long as the test body.
  CostumeInfo special = *hero_->costumeInfo;
  special.bSpecial = true;
  hero_->costumeInfo = &special;
  // No skill on the avatar: the plain rage attack runs rather than a skill that cannot end.
  hero_->PlayRageAttack();
  EXPECT_EQ(State(), "cha_rageSkill");
  // The plain attack is ended by hand, so that the second start does not come in the middle of the
  // first.
  hero_->OnEndRageAttack();

  // With a skill on the avatar the same call takes the other path: the skill runs and is given its
  // hero.
  auto& skill = hero_->avator->AddComponent<CopSpecialSkill>();
  hero_->PlayRageAttack();
  EXPECT_TRUE(skill.IsRunning());
  EXPECT_EQ(skill.hero.get(), hero_);
  EXPECT_EQ(State(), "cha_rageSkill");
}

TEST_F(HeroFixture, ContactsHurtByTagAndArrowsBreakEvenOnTheShield) {
  hero_->isInvincibility = true;
  engine::GameObject& arrow = engine::Instantiate("test_arrow");
  // The arrow is put on the hero itself, so the next frame finds the contact; the shield uses the
  // arrow up and no life is lost.
  arrow.transform().SetPosition({0, 0.5f, 0});
  Frames(1);
  EXPECT_EQ(Count(Tags::ARROW), 0);
  EXPECT_EQ(hero_->Life(), 3);
  hero_->isInvincibility = false;

  // The cast below is unchecked and relies on kind 4 being an AIEagle. With the shield down, its
  // contact takes the lives from 3 to 2.
  AIBase& eagle = Enemy(4, -0.2f, 0.5f);
  eagle.didAttack = true;  // mid-dive
  Frames(1);
  EXPECT_EQ(hero_->Life(), 2);
  EXPECT_TRUE(static_cast<AIEagle&>(eagle).stopMove);
  EXPECT_EQ(Events("hero_hit").back()["attacker"], "test,4");
}

}  // namespace
}  // namespace battle_test
