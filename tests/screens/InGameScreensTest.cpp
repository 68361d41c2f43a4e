// The heads-up panel's charge slots and skill button, and the second-chance offer's outcomes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/GameController.h"
#include "battle/Hero.h"
#include "costumes/CostumeInfo.h"
#include "costumes/ProfileFixture.h"
#include "data/GameProperty.h"
#include "game/RuntimeGameobject.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/InGamePanel.h"
#include "screens/RetryPanel.h"

namespace {
using namespace Kelvaran;

// Gives the tests a controller, a hero and a costume wired to each other, plus a builder for the
// heads-up panel. Tests set the costume's fields and the charge count first and activate the panel
// afterwards, since it shows those values when it opens.
class InGameScreens : public zorblast_test::ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    // The battle objects stay inactive: only the fields the screens read matter here.
    auto& battle = engine::Scene::Active().Create("battle");
    battle.SetActive(false);
    game = &battle.AddComponent<GameController>();
    hero = &battle.AddComponent<Hero>();
    game->hero = hero;
    hero->costumeInfo = &costume;
    // The hearts start hidden, so finding them active later proves that opening the panel showed
    // them.
    hero->heartRoot = &engine::Scene::Active().Create("hearts");
    hero->heartRoot->SetActive(false);
    RuntimeGameobject::Instance().gameController = game;
  }

  // Builds a new panel on each call and returns it still inactive. Its references are all filled
  // in before the caller activates it, because activation is what makes the panel read them.
  InGamePanel& Panel() {
    auto& go = engine::Scene::Active().Create("ingame");
    go.SetActive(false);
    auto& panel = go.AddComponent<InGamePanel>();
    panel.gameController = game;
    // Three slots match the largest capacity tested; a smaller capacity must hide the surplus.
    for (int i = 0; i < 3; ++i) {
      auto& slot = engine::Scene::Active().Create("slot", &go.transform());
      slot.AddComponent<engine::ui::Image>();
      panel.skillInventories.push_back(&slot);
    }
    panel.skillActiveSprite = "slot_on";
    panel.skillInactiveSprite = "slot_off";
    auto& button = engine::Scene::Active().Create("skill", &go.transform());
    panel.rageAttackButton = &button.AddComponent<engine::ui::Button>();
    auto& glow = button.AddComponent<engine::Animator>();
    // A two-state controller written inline, so the test needs no packed animation file. The state
    // names matter, as the test compares the current one with the name expected for each case.
    glow.SetController(engine::AnimatorController::Parse(
                           R"({"states": {"eff_button_idle": {"length": 1, "loop": true},
                                          "eff_button_on": {"length": 1, "loop": true}}})",
                           "skill_button")
                           .controller);
    panel.skillButtonAnimator = &glow;
    panel.normalSkillButtonSprite = &button.AddComponent<engine::ui::Image>();
    panel.highlightSkillButtonSprite = &engine::Scene::Active().Create("hl", &go.transform()).AddComponent<engine::ui::Image>();
    panel.rageAttackProgressImage = &engine::Scene::Active().Create("gauge", &go.transform()).AddComponent<engine::ui::Image>();
    panel.rubiText = &engine::Scene::Active().Create("rubi", &go.transform()).AddComponent<engine::ui::Text>();
    return panel;
  }

  // The hero keeps a pointer to this member, so a change made here by a test is what the panel
  // sees next.
  CostumeInfo costume;
  GameController* game = nullptr;
  Hero* hero = nullptr;
};

// Per slot: A a charged slot, I an empty one, - a hidden one.
std::string Slots(const InGamePanel& panel) {
  std::string out;
  for (const auto& slot : panel.skillInventories) {
    if (!slot->activeSelf()) {
      out += '-';
      continue;
    }
    const std::string& sprite = slot->GetComponent<engine::ui::Image>()->sprite();
    // An unexpected sprite becomes '?', which makes the comparison fail with the slot's place
    // visible. One charge of two reads "AI-": charged, empty, hidden.
    out += sprite == "slot_on" ? 'A' : sprite == "slot_off" ? 'I' : '?';
  }
  return out;
}

TEST_F(InGameScreens, PanelShowsOneSlotPerCapacityAndFiresOnlyWithACharge) {
  struct Case {
    int capacity, charges;
    const char* slots;
    bool interactable;
    const char* glow;
  };
  // One charge is enough to enable the button, but the glow turns on only when the slots are full:
  // 2 of 3 leaves it idle, 3 of 3 lights it.
  const Case cases[] = {
      {1, 0, "I--", false, "eff_button_idle"}, {1, 1, "A--", true, "eff_button_on"},
      {2, 1, "AI-", true, "eff_button_idle"},  {3, 2, "AAI", true, "eff_button_idle"},
      {3, 3, "AAA", true, "eff_button_on"},
  };
  // Five digits, so that the ruby text has to show its thousands separator.
  GameProperty::Instance().SetRubi(12345);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.charges << " of " << c.capacity);
    costume.skillInventory = c.capacity;
    game->skillActiveInventoryCount = c.charges;
    InGamePanel& panel = Panel();
    // Starting from 1 makes the 1.3 checked below the effect of opening the panel, not a leftover
    // of the previous case.
    engine::Time::SetTimeScale(1.0f);
    panel.gameObject().SetActive(true);
    EXPECT_EQ(Slots(panel), c.slots);
    EXPECT_EQ(panel.rageAttackButton->interactable, c.interactable);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.3f);
    EXPECT_TRUE(hero->heartRoot->activeSelf());
    EXPECT_EQ(panel.rubiText->text(), "12,345");

    // The glow is read after a progress update, which also fills the gauge to the given fraction.
    // Progress alone must not change whether the button can be pressed, hence the repeated check.
    panel.SetRageAttackProgress(0.4f);
    EXPECT_EQ(panel.skillButtonAnimator->currentStateName(), c.glow);
    EXPECT_FLOAT_EQ(panel.rageAttackProgressImage->fillAmount(), 0.4f);
    EXPECT_EQ(panel.rageAttackButton->interactable, c.interactable);

    // A charge spent: the slots follow, the hidden ones stay hidden.
    game->skillActiveInventoryCount = 0;
    panel.RefreshSkillInventory();
    std::string spent = c.slots;
    // Turns the expected string into its spent form: "AAI" becomes "III" and "AI-" becomes "II-".
    // Capacity is unchanged, so the dashes stay.
    std::replace(spent.begin(), spent.end(), 'A', 'I');
    EXPECT_EQ(Slots(panel), spent);
    EXPECT_FALSE(panel.rageAttackButton->interactable);

    // Closing the panel has to give back normal speed, or the game would keep running at 1.3.
    panel.gameObject().SetActive(false);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    // Hidden again by the test, so the next case can see its own panel show the hearts.
    hero->heartRoot->SetActive(false);
  }
}

TEST_F(InGameScreens, SpecialCostumeBringsItsSkillIcons) {
  for (bool special : {false, true}) {
    SCOPED_TRACE(special);
    // The icon names are set in both rounds and only this flag differs, so the ordinary costume
    // proves that the names alone do not replace the icons.
    costume.bSpecial = special;
    costume.skillFireIcon = "skill_moon1";
    costume.skillFireHighlightIcon = "skill_moon2";
    InGamePanel& panel = Panel();
    // Sprites put in place before activation stand for those the scene provides. The ordinary
    // costume must leave them as they are.
    panel.normalSkillButtonSprite->SetSprite("scene_icon");
    panel.highlightSkillButtonSprite->SetSprite("scene_highlight");
    panel.gameObject().SetActive(true);
    EXPECT_EQ(panel.normalSkillButtonSprite->sprite(), special ? "skill_moon1" : "scene_icon");
    EXPECT_EQ(panel.highlightSkillButtonSprite->sprite(), special ? "skill_moon2" : "scene_highlight");
    panel.gameObject().SetActive(false);
  }
}

// Adds an open second-chance offer to the battle fixture. The heads-up panel itself stays inactive
// and serves as the link to the mission panel, whose visibility tells whether the run ended.
class RetryOffer : public InGameScreens {
 protected:
  void SetUp() override {
    InGameScreens::SetUp();
    auto& ingame = engine::Scene::Active().Create("ingame");
    ingame.SetActive(false);
    ingamePanel = &ingame.AddComponent<InGamePanel>();
    RuntimeGameobject::Instance().ingamePanel = ingamePanel;
    RuntimeGameobject::Instance().battleScreens = ingamePanel;  // hidden, so it has not registered itself
    ingamePanel->missionPanel = &engine::Scene::Active().Create("mission");
    ingamePanel->missionPanel->SetActive(false);
    auto& offer = engine::Scene::Active().Create("retry");
    offer.SetActive(false);
    retry = &offer.AddComponent<RetryPanel>();
    retry->gameController = game;
    ingamePanel->retryPanel = &offer;
    game->retryCount = 1;  // the battle counts the offer before showing it
    // The countdown runs in game time, so the scale is fixed before the offer opens and the frame
    // counts in the tests keep their meaning.
    engine::Time::SetTimeScale(1.0f);
    // Activated last, once the controller, the panels and the retry count are all in place.
    offer.SetActive(true);
  }
  bool Shown() const { return retry->gameObject().activeSelf(); }
  bool MissionShown() const { return ingamePanel->missionPanel->activeSelf(); }

  InGamePanel* ingamePanel = nullptr;
  RetryPanel* retry = nullptr;
};

TEST_F(RetryOffer, RunsOutInGameTimeAndEndsTheRun) {
  EXPECT_EQ(retry->requiredRubi, 50);
  Frames(290);  // under five game seconds
  EXPECT_TRUE(Shown());
  // Brings the total to 310 frames. At sixty frames a second, 290 are about 4.83 seconds and 310
  // about 5.17, so the five-second limit falls between the two checks.
  Frames(20);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(MissionShown());
  // The play is counted when the offer runs out. The paid retry in the next test leaves this count
  // at 0, because that run goes on.
  EXPECT_EQ(GameProperty::Instance().GetGamePlayCount(), 1);
}

TEST_F(RetryOffer, PaysWithRubiesOnlyWhenThePriceIsThere) {
  GameProperty& profile = GameProperty::Instance();
  // One ruby short of the price of 50: nothing may be taken, and the offer stays open with its
  // countdown stopped.
  profile.SetRubi(49);
  retry->RetryByRubi();
  EXPECT_EQ(profile.GetRubi(), 49);
  EXPECT_TRUE(retry->pauseElaspTime);
  // Well past the 310 frames that close an untouched offer, so staying open can only come from the
  // stopped countdown.
  Frames(400);  // the countdown stays stopped
  EXPECT_TRUE(Shown());

  // Exactly the price is enough and leaves 0. The earlier refusal does not block this second try:
  // the offer closes, the battle goes to RETRY and the mission panel stays hidden.
  profile.SetRubi(50);
  retry->RetryByRubi();
  EXPECT_EQ(profile.GetRubi(), 0);
  EXPECT_EQ(game->status, GameController::RETRY);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(MissionShown());
  EXPECT_FALSE(retry->didBuyRetryTicket);
  EXPECT_EQ(profile.GetGamePlayCount(), 0);
}

}  // namespace
