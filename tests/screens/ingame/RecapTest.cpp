// The mission screen's recap of how the run ended: the hero's lethal hit as a line in the current
// language under a title, shown each time the screen opens; without a known attacker the recap is
// hidden rather than showing an empty or stale line.
#include <gtest/gtest.h>

#include "InGameFixture.h"
#include "battle/Hero.h"
#include "platform/services/Localization.h"
#include "screens/MissionPanel.h"

namespace zorblast_test {
namespace {
using Kelvaran::Hero;
using Kelvaran::MissionPanel;

class RecapTest : public InGameFixture {
 protected:
  void SetUp() override {
    InGameFixture::SetUp();
    engine::GameObject& missionObject = *ingame->missionPanel;
    mission = &missionObject.AddComponent<MissionPanel>();
    mission->gamecontroller = game;
    mission->recapRoot = &Object("recap", false, &missionObject);
    mission->recapText = &Object("recapText", true, mission->recapRoot.get()).AddComponent<engine::ui::Text>();
    hero = &engine::Scene::Active().Create("Hero").AddComponent<Hero>();
    game->hero = hero;
    Frames(1);
    StartRun();
  }
  void TearDown() override {
    engine::Localization::SetCurrentLanguage("en");
    InGameFixture::TearDown();
  }
  // The mission screen opens again, as at the end of a run.
  void Open() {
    mission->gameObject().SetActive(false);
    mission->gameObject().SetActive(true);
  }
  bool Shown() const { return mission->recapRoot->activeSelf(); }
  std::string Line() const { return mission->recapText->text(); }

  MissionPanel* mission = nullptr;
  Hero* hero = nullptr;
};

TEST_F(RecapTest, TheLethalHitIsToldInTheCurrentLanguage) {
  hero->lethalHit = {"2,0,1,3,type=1", true, "cha_deadByAllow", 1};
  Open();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Line(), "An archer's arrow from the left");

  hero->lethalHit = {"0,1,0,0,type=2", false, "cha_dead01", 2};
  engine::Localization::SetCurrentLanguage("ko");
  Open();
  EXPECT_EQ(Line(), "오른쪽에서 터진 폭탄병의 폭탄");
}

TEST_F(RecapTest, NoKnownAttackerHidesTheRecap) {
  hero->lethalHit = {"0,0,0,0,type=5", true, "cha_deadBysword", 5};
  Open();
  ASSERT_TRUE(Shown());
  const struct {
    const char* why;
    Hero::LethalHit hit;
  } cases[] = {
      {"no lethal hit (a new run, after the hero's reset)", {}},
      {"an attacker the emitter did not make", {"test,0", true, "cha_deadBySoldier", -1}},
  };
  for (const auto& c : cases) {
    hero->lethalHit = c.hit;
    Open();
    EXPECT_FALSE(Shown()) << c.why;
    EXPECT_EQ(Line(), "") << c.why;
  }
  hero->lethalHit = {"0,0,0,0,type=5", true, "cha_deadBysword", 5};
  hero->Reset(false);
  Open();
  EXPECT_FALSE(Shown()) << "the reset of a new run forgets the last one's hit";
}

}  // namespace
}  // namespace zorblast_test
