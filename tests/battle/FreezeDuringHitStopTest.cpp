// A strike's hit-stop meeting a screen that freezes the run, in the real main scene: a pause or the
// tutorial opened during those 0.04 s keeps the run frozen after the hit-stop ends, and its closing
// decides the pace the run goes on at.
#include <gtest/gtest.h>

#include "battle/AIBase.h"
#include "battle/GameController.h"
#include "battle/Hero.h"
#include "data/GameProperty.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "scenes/BattleTemplates.h"
#include "screens/BackButtonController.h"
#include "screens/InGamePanel.h"
#include "screens/PausePanel.h"
#include "screens/TutorialPanel.h"
#include "screens/UIController.h"
#include "support/MainSceneFixture.h"

namespace {
using namespace Kelvaran;

class FreezeDuringHitStop : public testsupport::MainSceneFixture {
 protected:
  // A fresh main scene on a profile of its own, with the run's panel shown and the run started, before
  // the next frame.
  void ShowRun(bool tutorialShown) {
    TearDown();
    SetUp();
    GameProperty::Instance().SetDidShowTutorial(tutorialShown);
    engine::Random::InitState(5);
    Start();
    ingame = RuntimeGameobject::Instance().uiController->ingamePanel.get();
    game = RuntimeGameobject::Instance().gameController.get();
    hero = RuntimeGameobject::Instance().hero.get();
    ASSERT_TRUE(ingame && game && hero);
    ingame->gameObject().SetActive(true);
    game->StartGame();
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), Hero::BATTLE_TIME_SCALE);
  }
  // A key that goes down in the next frame and comes up in the one after.
  static void KeyDown(engine::KeyCode key) {
    engine::Input::QueueKey(key, true);
    Frames(1);
    engine::Input::QueueKey(key, false);
  }
  // A soldier of the real template standing within reach on the left.
  static AIBase& SoldierInReach() {
    engine::GameObject& root = engine::Instantiate(scenes::kEnemyTemplates[0]);
    root.transform().SetPosition({-1.0f, 0, 0});
    AIBase* ai = root.GetComponentInChildren<AIBase>();
    ai->left = true;
    return *ai;
  }
  // Past the hit-stop's end the run stays frozen under the screen that froze it; the back key closes that
  // screen (the pause through its countdown) and the run goes on at `resumed`.
  void ExpectFrozenUntilClosed(const engine::GameObject& freezer, float resumed) {
    const float frozenAt = engine::Time::time();
    Frames(30);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(engine::Time::time(), frozenAt) << "the run went on under the freeze";
    EXPECT_TRUE(freezer.activeSelf());
    KeyDown(engine::KeyCode::Escape);
    Frames(1);
    if (&freezer == &ingame->pausePanel->gameObject()) Frames(2 * 60 + 6);
    EXPECT_FALSE(freezer.activeSelf());
    EXPECT_TRUE(BackButtonController::Instance().StackNames().empty());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), resumed);
  }

  InGamePanel* ingame = nullptr;
  GameController* game = nullptr;
  Hero* hero = nullptr;
};

TEST_F(FreezeDuringHitStop, APauseByTheBackKeyHoldsTheRunPastTheHitStop) {
  struct Case {
    const char* what;
    bool skill;  // the skill button pressed first, within the same hit-stop
    float resumed;
  };
  const Case cases[] = {
      {"strike, back key", false, Hero::BATTLE_TIME_SCALE},
      {"strike, skill, back key", true, Hero::SKILL_TIME_SCALE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShowRun(true);
    AIBase& soldier = SoldierInReach();
    Frames(1);
    const double struckAt = engine::Time::realtimeSinceStartupAsDouble();
    KeyDown(engine::KeyCode::LeftArrow);
    ASSERT_TRUE(soldier.bDie) << "the strike found no target";
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    if (c.skill) {
      ASSERT_TRUE(ingame->rageAttackButton->interactable);
      ingame->rageAttackButton->onClick.Invoke();
      ASSERT_EQ(hero->status, Hero::RAGING);
    }
    KeyDown(engine::KeyCode::Escape);
    ASSERT_TRUE(ingame->pausePanel->gameObject().activeSelf());
    ASSERT_LT(engine::Time::realtimeSinceStartupAsDouble() - struckAt, Hero::HIT_STOP_SECONDS)
        << "the pause came after the hit-stop";
    ExpectFrozenUntilClosed(ingame->pausePanel->gameObject(), c.resumed);
  }
}

TEST_F(FreezeDuringHitStop, TheFirstRunsTutorialHoldsTheRunPastTheHitStop) {
  ShowRun(false);
  AIBase& soldier = SoldierInReach();
  hero->OnLeftAttack();  // under way as the panel's first frame opens the tutorial
  ASSERT_TRUE(soldier.bDie);
  const double struckAt = engine::Time::realtimeSinceStartupAsDouble();
  Frames(1);
  ASSERT_LT(engine::Time::realtimeSinceStartupAsDouble() - struckAt, Hero::HIT_STOP_SECONDS);
  const engine::GameObject* tutorial = engine::GameObject::Find(TutorialPanel::TEMPLATE_NAME);
  ASSERT_NE(tutorial, nullptr);
  ExpectFrozenUntilClosed(*tutorial, Hero::BATTLE_TIME_SCALE);
}

}  // namespace
