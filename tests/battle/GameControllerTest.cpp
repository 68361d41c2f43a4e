// The battle controller: rage into charges, the first charge, the second chance, the skill's kills,
// drops and the state dump.
#include "BattleFixture.h"

#include <limits>

#include "daily/AttendanceController.h"
#include "daily/BoostController.h"
#include "platform/core/SceneManager.h"
#include "startup/ServerClock.h"

namespace battle_test {
namespace {

// Adds two shortcuts to the battle fixture. Both work on game_ and hero_, so the battle has to be
// built first, by MakeBattle or by loading a scene whose build step calls BuildBattle.
class Controller : public BattleFixture {
 protected:
  // A run whose costume skill was fired before, so it starts without a charge.
  void StartWithoutCharge() {
    // This has to come before StartGame, because StartGame is where a costume that is not in this
    // list receives its first charge.
    ItemManager::Instance().usedSkillColdes.push_back(kTestCostume);
    game_->StartGame();
    // With a weight of 1 a counted kill adds exactly one rage, so 29 kills can be read as 29 rage.
    game_->rageWeight = 1;
  }
  // n score writes as kills by normal strikes.
  void StrikeKills(int n) {
    // SetScore adds rage only while the hero is ATTACKING, so the status is forced for the loop
    // and put back afterwards; otherwise the hero would be left in a strike that was not begun.
    const Hero::Status before = hero_->status;
    hero_->status = Hero::ATTACKING;
    // The score is raised in n separate writes because one write adds one weight however far the
    // score jumps: from 0 to 5 adds 1 rage, not 5.
    for (int i = 0; i < n; ++i) game_->SetScore(game_->Score() + 1);
    hero_->status = before;
  }
};

TEST_F(Controller, OnlyKillsByNormalStrikesFeedTheRage) {
  MakeBattle();
  StartWithoutCharge();
  struct Case {
    Hero::Status status;
    int value;
    float rageAfter;
  };
  // The rows share one controller, so rageAfter is a running total and their order matters. The
  // first row brings it to 1, the RAGING, IDLE and DEAD rows change the score but not the rage,
  // and the last row brings it to 2.
  const Case cases[] = {
      {Hero::ATTACKING, 1, 1}, {Hero::RAGING, 2, 1}, {Hero::IDLE, 3, 1}, {Hero::DEAD, 4, 1},
      {Hero::ATTACKING, 0, 1},  // the restart's 0
      {Hero::ATTACKING, 5, 2},
  };
  for (const Case& c : cases) {
    hero_->status = c.status;
    game_->SetScore(c.value);
    EXPECT_EQ(game_->Score(), c.value);
    EXPECT_FLOAT_EQ(game_->RageScore(), c.rageAfter) << "status " << c.status << " value " << c.value;
  }
}

TEST_F(Controller, TheThirtiethPointMakesAChargeAndFullChargesDiscardRage) {
  MakeBattle();
  StartWithoutCharge();
  // Stopping one kill short fixes the threshold from both sides: at 29 the rage is still held as
  // rage, and the next kill turns it into a charge and empties it.
  StrikeKills(29);
  EXPECT_FLOAT_EQ(game_->RageScore(), 29);
  EXPECT_EQ(game_->SkillActiveInventoryCount(), 0);
  StrikeKills(1);
  EXPECT_EQ(game_->SkillActiveInventoryCount(), 1);
  EXPECT_FLOAT_EQ(game_->RageScore(), 0);
  // The costume holds one charge: the rage of further kills is lost, not banked.
  StrikeKills(12);
  EXPECT_EQ(game_->SkillActiveInventoryCount(), 1);
  EXPECT_FLOAT_EQ(game_->RageScore(), 0);
}

TEST_F(Controller, AProgressOfExactlyPointNineNineGrantsNothing) {
  MakeBattle();
  StartWithoutCharge();
  // A maximum of 100 puts the progress right on the limit. 99 gives 0.99, which must not count,
  // and 99.5 gives 0.995, which does, so the comparison has to be strictly greater.
  game_->MAX_RAGE = 100;
  game_->SetRageScore(99);  // 99 / 100 is exactly 0.99f
  EXPECT_EQ(game_->SkillActiveInventoryCount(), 0);
  EXPECT_FLOAT_EQ(game_->RageScore(), 99);
  game_->SetRageScore(99.5f);
  EXPECT_EQ(game_->SkillActiveInventoryCount(), 1);
  // The whole 99.5 is spent on the charge, with no remainder carried over.
  EXPECT_FLOAT_EQ(game_->RageScore(), 0);
}

TEST_F(Controller, ACostumeHoldingTwoChargesStoresTheSecond) {
  // The costume is chosen before the battle is built, so that the hero already wears the one with
  // room for two charges.
  GameProperty::Instance().SetCostumeID(kTestCostumeTwoCharges);
  MakeBattle();
  game_->StartGame();  // never fired: one charge to start with
  game_->rageWeight = 1;
  ASSERT_EQ(game_->SkillActiveInventoryCount(), 1);
  StrikeKills(30);
  EXPECT_EQ(game_->SkillActiveInventoryCount(), 2);
  // Both places are taken by now, so another 30 kills make no third charge.
  StrikeKills(30);
  EXPECT_EQ(game_->SkillActiveInventoryCount(), 2);
}

TEST_F(Controller, FirstChargeUntilTheSkillIsFiredOnce) {
  MakeBattle();
  // The panel is made before StartGame so that the first charge has a button to open; its animator
  // and its interactable flag are read right after.
  MakePanel();
  game_->StartGame();
  EXPECT_EQ(game_->SkillActiveInventoryCount(), 1);
  EXPECT_TRUE(panel_->skillButtonAnimator->IsInState("eff_button_on"));
  EXPECT_TRUE(panel_->rageAttackButton->interactable);
  EXPECT_EQ(game_->status, GameController::INGAME);

  // Firing also records the costume as used, and that record is what denies the free charge after
  // the Restart below.
  game_->SetRageMode();
  EXPECT_TRUE(ItemManager::Instance().ContainUsedSkillCode(kTestCostume));
  EXPECT_EQ(hero_->status, Hero::RAGING);
  EXPECT_EQ(game_->SkillActiveInventoryCount(), 0);
  EXPECT_EQ(game_->missionSkillCount, 1);
  EXPECT_TRUE(game_->rageEffectObject->activeSelf());
  EXPECT_FALSE(panel_->rageAttackButton->interactable);
  GameSeconds(2.0);  // the skill animation ends it
  EXPECT_EQ(hero_->status, Hero::IDLE);
  EXPECT_FALSE(game_->rageEffectObject->activeSelf());

  // The same costume began the first run with one charge. It is on the used list now, so this run
  // begins with none, and the mission's skill count starts over as well.
  game_->Restart();
  EXPECT_EQ(game_->SkillActiveInventoryCount(), 0);
  EXPECT_EQ(game_->missionSkillCount, 0);
}

// Charges left over do not let the button fire a second skill over the first: the button stays
// closed while the skill runs and opens again at its end for the charge still held.
TEST_F(Controller, OneSkillRunsAtATimeWhateverTheChargesHeld) {
  GameProperty::Instance().SetCostumeID(kTestCostumeTwoCharges);
  MakeBattle();
  MakePanel();
  engine::ui::Button& button = *panel_->rageAttackButton;
  // The press is wired to SetRageMode so that the test goes through the button: a closed button is
  // what keeps the second press from starting a skill.
  button.onClick.AddListener([this] { game_->SetRageMode(); });
  game_->StartGame();
  game_->rageWeight = 1;
  // StartGame gave the first charge and these 30 kills add the second, so one is still held after
  // the press.
  StrikeKills(30);
  ASSERT_EQ(game_->SkillActiveInventoryCount(), 2);

  ASSERT_TRUE(button.Click());
  EXPECT_EQ(hero_->status, Hero::RAGING);
  EXPECT_EQ(game_->SkillActiveInventoryCount(), 1);
  EXPECT_FALSE(button.interactable) << "one charge is left, but a skill runs";
  GameSeconds(0.3);
  EXPECT_FALSE(button.Click()) << "a second press during the skill";
  EXPECT_EQ(game_->SkillActiveInventoryCount(), 1);
  EXPECT_EQ(game_->missionSkillCount, 1);
  EXPECT_EQ(Events("skill_start").size(), 1u);

  // With the 0.3 s above this makes 1.1 s of game time, just past the end of the skill.
  GameSeconds(0.8);  // the skill animation ends it at 1 s
  ASSERT_EQ(hero_->status, Hero::IDLE);
  EXPECT_TRUE(button.interactable) << "the charge left can be fired now";
  EXPECT_TRUE(button.Click());
  EXPECT_EQ(game_->SkillActiveInventoryCount(), 0);
  EXPECT_EQ(game_->missionSkillCount, 2);
}

TEST_F(Controller, RageCarriesOverToTheNextSceneThroughGameCenter) {
  // Loading scene 1 runs BuildBattle, so the load started by GotoMain makes a new battle and
  // points game_ at its controller.
  engine::SceneManager::Register(1, {"Main", {}, [this](engine::Scene&) { BuildBattle(); }});
  engine::SceneManager::LoadSceneNow(1);
  Frames(1);
  StartWithoutCharge();
  StrikeKills(20);
  // game_ moves on to the new controller, so the old one is kept in a Ref, which tests false once
  // its object has been destroyed.
  engine::Ref<GameController> first = game_;
  first->GotoMain();
  Frames(2);
  ASSERT_FALSE(first);  // a new scene, a new controller
  EXPECT_EQ(game_->Score(), 0);
  game_->StartGame();
  game_->rageWeight = 1;
  EXPECT_FLOAT_EQ(game_->RageScore(), 20);
  // The 20 rage carried over and 10 new kills make 30. The costume is still on the used list, so
  // the one charge can only come from this rage.
  StrikeKills(10);
  EXPECT_EQ(game_->SkillActiveInventoryCount(), 1);
}

TEST_F(Controller, TheSecondChanceIsOfferedOncePerRunAndAgainAfterARestart) {
  MakeBattle();
  game_->StartGame();
  // The emitter is switched on by hand so that GameOver can be seen to switch it off and Retry to
  // switch it on again.
  emitter_->gameObject().SetActive(true);
  // A run counts as played when it is really over: the first death leaves this number alone while
  // the offer is open, and the second death adds one.
  const int plays = GameProperty::Instance().GetGamePlayCount();

  game_->GameOver();  // first death, score 0
  EXPECT_EQ(game_->retryCount, 1);
  EXPECT_FALSE(emitter_->gameObject().activeSelf());
  EXPECT_EQ(Events("retry_offer").size(), 1u);
  EXPECT_EQ(GameProperty::Instance().GetGamePlayCount(), plays);

  game_->Retry();
  EXPECT_EQ(game_->status, GameController::RETRY);
  EXPECT_TRUE(emitter_->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(emitter_->emitDelay, 2.0f);
  EXPECT_EQ(hero_->bLeftDirection, emitter_->bLeft);
  game_->GameOver();  // second death of the same run
  EXPECT_EQ(Events("retry_offer").size(), 1u);
  EXPECT_EQ(GameProperty::Instance().GetGamePlayCount(), plays + 1);

  game_->Restart();
  EXPECT_EQ(game_->retryCount, 0);
  EXPECT_EQ(game_->status, GameController::RETRY);  // a restart leaves it
  // With retryCount back at 0 this is the first death of a new run, so a second offer follows
  // although the status still reads RETRY.
  game_->GameOver();
  EXPECT_EQ(Events("retry_offer").size(), 2u);
}

TEST_F(Controller, ARunEndsAtTheMissionPanelWhicheverWayItIsReached) {
  MakeBattle();
  MakePanel();
  game_->StartGame();
  emitter_->gameObject().SetActive(true);
  struct Case {
    const char* name;
    void (*end)(GameController&, InGamePanel&);
  };
  const Case cases[] = {
      {"offer declined", [](GameController& g, InGamePanel& p) {
         g.GameOver();
         ASSERT_TRUE(p.retryPanel->activeSelf());
         p.retryPanel->GetComponent<RetryPanel>()->BackAction();
       }},
      {"offer run out", [](GameController& g, InGamePanel& p) {
         g.GameOver();
         ASSERT_TRUE(p.retryPanel->activeSelf());
         // The limit of 400 frames, about 6.7 s, makes an offer that does not run out fail the
         // test instead of hanging it; the loop stops as soon as the panel closes.
         for (int i = 0; i < 400 && p.retryPanel->activeSelf(); ++i) engine::Engine::Tick(1.0 / 60);
       }},
      {"second death", [](GameController& g, InGamePanel& p) {
         g.GameOver();
         p.retryPanel->GetComponent<RetryPanel>()->didBuyRetryTicket = true;
         g.Retry();
         // The retry keeps the run going, so the mission panel has to stay closed until the second
         // death.
         ASSERT_FALSE(p.missionPanel->activeSelf());
         g.GameOver();
       }},
  };
  for (const Case& c : cases) {
    TraceLines().clear();
    // The field is written directly, past SetScore, so no rage is added; the 3 has to turn up
    // again in the game_over event.
    game_->score = 3;
    c.end(*game_, *panel_);
    Frames(2);
    EXPECT_TRUE(panel_->missionPanel->activeSelf()) << c.name;
    const auto ends = Events("game_over");
    ASSERT_EQ(ends.size(), 1u) << c.name;
    EXPECT_EQ(ends[0]["score"], 3) << c.name;
    panel_->missionPanel->SetActive(false);
    // The cases share one battle. Without the Restart, retryCount would still be 1 and the next
    // case would get no offer.
    game_->Restart();
    Frames(1);
  }
}

TEST_F(Controller, TheSkillKillsBySideButClearsEveryArrow) {
  MakeBattle();
  struct Case {
    GameController::DIRECTION direction;
    bool leftDies, rightDies;
  };
  const Case cases[] = {{GameController::LEFT, true, false},
                        {GameController::RIGHT, false, true},
                        {GameController::BOTH, true, true}};
  for (const Case& c : cases) {
    AIBase& fromLeft = Enemy(0, -2.0f);
    AIBase& fromRight = Enemy(0, 2.0f);
    // One arrow of either side is made, so that a skill limited to one direction can be seen to
    // remove both.
    engine::Instantiate("test_arrow").GetComponent<Projectile>()->bLeft = true;
    engine::Instantiate("test_arrow").GetComponent<Projectile>()->bLeft = false;
    game_->DieAllEnemyByDirection(c.direction);
    EXPECT_EQ(fromLeft.bDie, c.leftDies) << c.direction;
    EXPECT_EQ(fromRight.bDie, c.rightDies) << c.direction;
    EXPECT_EQ(Count(Tags::ARROW), 0) << c.direction;
    // An enemy spared by the skill has to be gone before the next case, or it would be counted
    // there; the frame lets the removal finish.
    game_->DestroyAllEnemy();
    Frames(1);
  }
  // One death on the left, one on the right and two for BOTH make 4; the two survivors taken away
  // by DestroyAllEnemy add nothing.
  EXPECT_EQ(game_->Score(), 4);  // every skill death counts; removal does not
  EXPECT_EQ(Count(Tags::ENEMY), 0);
}

TEST_F(Controller, DropsPayOneRubyOrFiveWhileBoosted) {
  MakeBattle();
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    bool boost;
    bool coin;
    // This is the amount named in the drop event, before the purse's limit applies: at kMax - 2 a
    // boosted drop reports 5 while the balance rises by 2.
    int paid;
    // The pickup's size: a boosted coin is doubled, while a boosted ruby stays at 1 although it
    // also pays 5.
    float scale;
    int start;
    int balance;
  };
  const Case cases[] = {{false, true, 1, 1, 0, 1},           {true, true, 5, 2, 1, 6},
                        {false, false, 1, 1, 6, 7},          {true, false, 5, 1, 7, 12},
                        {true, true, 5, 2, kMax - 2, kMax},  // a full purse stays full, never negative
                        {false, false, 1, 1, kMax, kMax}};
  // The boost the widget reports: started by its reward, or none.
  engine::Scene::Active().Create("BoostController").AddComponent<BoostController>();
  // The clock is fixed so that the state of the boost does not depend on when the test runs.
  ServerClock::Instance().currentUTCTimeStamp = 1700000000;
  for (const Case& c : cases) {
    AttendanceController& boost = AttendanceController::Instance();
    if (c.boost) {
      boost.StartBoost();
    } else {
      // An end at 0 lies before the fixed clock, so the boost counts as over, even after a case
      // that started it.
      boost.boostEndTimeStamp = 0;
    }
    // The purse is set before the trace is cleared, so that nothing recorded by the setter is
    // counted with the drop's own events.
    GameProperty::Instance().SetRubi(c.start);
    TraceLines().clear();
    if (c.coin) {
      game_->DropCoin({1, 2, 0}, "drop");
    } else {
      game_->DropRubi({1, 2, 0}, "drop");
    }
    EXPECT_EQ(GameProperty::Instance().GetRubi(), c.balance) << c.start;
    const auto drops = Events("drop");
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0]["kind"], c.coin ? "coin" : "ruby");
    EXPECT_EQ(drops[0]["rubies"], c.paid);
    const auto rubies = Events("rubi");
    // The event reports a change of the balance, so a purse that is already full writes none. Near
    // the limit its delta is the 2 really added, not the 5 paid.
    ASSERT_EQ(rubies.size(), c.balance == c.start ? 0u : 1u) << c.start;
    if (!rubies.empty()) {
      EXPECT_EQ(rubies[0]["delta"], c.balance - c.start);
      EXPECT_EQ(rubies[0]["balance"], c.balance);
      EXPECT_EQ(rubies[0]["reason"], "drop");
    }
    engine::GameObject* pickup = engine::GameObject::FindGameObjectsWithTag("Effect").back();
    EXPECT_EQ(pickup->transform().position(), engine::Vector3(1, 2, 0));
    EXPECT_FLOAT_EQ(pickup->transform().localScale().x, c.scale);
    engine::Destroy(pickup);
    Frames(1);
  }
}

TEST_F(Controller, TheStateDumpShowsTheRun) {
  MakeBattle();
  game_->StartGame();
  Enemy(0, -3.0f);
  engine::Instantiate("test_arrow");
  game_->score = 7;
  const nlohmann::json battle = engine::StateDump::Collect()["battle"];
  EXPECT_EQ(battle["score"], 7);
  EXPECT_EQ(battle["status"], GameController::INGAME);
  EXPECT_EQ(battle["skillActiveInventoryCount"], 1);
  EXPECT_EQ(battle["hero"]["lives"], 3);
  EXPECT_EQ(battle["hero"]["status"], Hero::IDLE);
  EXPECT_EQ(battle["emitter"]["waveLv"], 0);
  // StartGame by itself leaves the emitter off, which is why other tests switch it on by hand.
  EXPECT_EQ(battle["emitter"]["active"], false);
  EXPECT_EQ(battle["gameCenter"]["rubiDropProbability"], 15);
  EXPECT_EQ(battle["enemies"], 1);
  EXPECT_EQ(battle["arrows"], 1);
  // The battle section goes with its controller: once the object is destroyed, the dump has no
  // such key at all rather than old values.
  engine::Destroy(&game_->gameObject());
  Frames(1);
  EXPECT_FALSE(engine::StateDump::Collect().contains("battle"));
}

}  // namespace
}  // namespace battle_test
