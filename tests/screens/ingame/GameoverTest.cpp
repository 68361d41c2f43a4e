// The game-over panel's records and counted score, the counters, the charge panel.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "InGameFixture.h"
#include "battle/GameCenter.h"
#include "data/GameProperty.h"
#include "platform/core/SceneManager.h"
#include "screens/ChargePanel.h"
#include "screens/TextNumberCounter.h"
#include "services/GooglePlayServiceController.h"

namespace {
using namespace Kelvaran;
using Gameover = zorblast_test::InGameFixture;

// All cases run on the same screens and profile, so each one sets its own best score and relies on
// Hide at the end of the previous pass to bring the panels back.
TEST_F(Gameover, RecordsTheRunAndCountsItsScoreUp) {
  struct Case {
    int best, score;
    bool record;
  };
  // Only a strictly higher score is a record: 150 over 100 is, while 100 over 100 and 0 over 0 are
  // not. The first case leaves a best of 150, a yellow score and two analytics events; the second
  // leaves 100, white and one event.
  const Case cases[] = {{100, 150, true}, {100, 100, false}, {100, 40, false}, {0, 0, false}, {0, 1234, true}};
  GameProperty& profile = GameProperty::Instance();
  GooglePlayServiceController& service = GooglePlayServiceController::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "best " << c.best << ", score " << c.score);
    profile.SetBestScore(c.best);
    // The total and the game count keep growing from case to case, so they are read before Show
    // and only the difference is checked.
    const int total = profile.GetTotalScore();
    const int games = GameCenter::Instance().gameCount;
    game->score = c.score;
    // Without this the events of earlier cases would be counted again below.
    zorblast_test::TraceLines().clear();
    // No score in the table is -1, so finding it afterwards proves that the service was not
    // called.
    service.lastCheckedCombo = -1;
    service.lastRecordedScore = -1;
    StartRun();

    gameover->Show();
    EXPECT_EQ(Stack().back(), "GameoverPanel");
    EXPECT_FALSE(ingame->topPanel->activeSelf());
    EXPECT_FALSE(ingame->scoreText->gameObject().activeSelf());
    EXPECT_FALSE(ingame->bottomPanel->activeSelf()) << "no live skill button under the game over";
    EXPECT_EQ(profile.GetBestScore(), std::max(c.best, c.score));
    EXPECT_EQ(profile.GetTotalScore(), total + c.score);
    EXPECT_EQ(GameCenter::Instance().gameCount, games + 1);
    EXPECT_EQ(gameover->newReword->activeSelf(), c.record);
    EXPECT_EQ(gameover->scoreText->color(), c.record ? engine::Color::yellow() : engine::Color::white());
    EXPECT_EQ(gameover->bestScoreText->text(), std::to_string(std::max(c.best, c.score)));
    EXPECT_EQ(service.lastCheckedCombo, c.record ? c.score : -1) << "only a new best is checked";
    EXPECT_EQ(service.lastRecordedScore, c.score) << "every run is recorded";
    const auto events = Events("analytics");
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(events.size(), c.record ? 2u : 1u);
    if (c.record) {
      EXPECT_EQ(events[0]["name"], "GAME_best_record");
    }
    EXPECT_EQ(events.back()["name"], "GAME_gameover");
    EXPECT_EQ(events.back()["params"][0]["name"], "score");
    EXPECT_EQ(events.back()["params"][0]["value"], c.score);

    // Counting starts 0.2 game seconds in and takes 0.3.
    Frames(1);
    EXPECT_EQ(gameover->scoreText->text(), "0");
    // The count ends 0.5 game seconds in; 41 frames of 1/60 s cover about 0.68 s even at scale 1.
    Frames(40);
    EXPECT_EQ(gameover->scoreText->text(), std::to_string(c.score));

    gameover->Hide();
    EXPECT_TRUE(ingame->topPanel->activeSelf());
    EXPECT_TRUE(ingame->scoreText->gameObject().activeSelf());
    EXPECT_TRUE(ingame->bottomPanel->activeSelf());
    EXPECT_FALSE(gameover->newReword->activeSelf());
    EXPECT_TRUE(Stack().empty());
  }
}

TEST_F(Gameover, TheBackKeyReturnsToTheMainScreenThroughTheReload) {
  int builds = 0;
  engine::SceneManager::Register(7, {"Main", {}, [&builds](engine::Scene&) { ++builds; }});
  engine::SceneManager::LoadSceneNow(7);
  // The load above is only preparation. Counting from zero here leaves just the reload that the
  // back key causes.
  builds = 0;
  BuildScreens();
  // The reference can still be tested after the reload and reads false once its panel is gone,
  // where a plain pointer would dangle.
  engine::Ref<GameoverPanel> panel = gameover;
  ingame->gameObject().SetActive(true);
  gameover->Show();
  PressBack();
  EXPECT_EQ(builds, 1);
  EXPECT_FALSE(panel);
  EXPECT_TRUE(Stack().empty());
}

TEST_F(Gameover, CostumeButtonLeavesTheRunForTheShop) {
  engine::GameObject& shop = Object("CostumePanel");
  gameover->costumePanelObject = &shop;
  StartRun();
  gameover->Show();
  gameover->CostumeButtonAction();
  EXPECT_FALSE(ingame->gameObject().activeSelf());
  EXPECT_FALSE(gameover->gameObject().activeInHierarchy());
  EXPECT_TRUE(shop.activeSelf());
  // The panel's own switch is read because its parent, the in-game panel, is hidden by now. Show
  // had turned it off, so leaving for the shop must turn it on again.
  EXPECT_TRUE(ingame->bottomPanel->activeSelf()) << "the next run has its controls";
}

// Values at the given game times of a count; the sound plays while it counts a positive end.
TEST_F(Gameover, NumberCounterCountsTowardZeroAndEndsExactly) {
  struct Case {
    int start, end;
    float duration;
    struct At {
      int frame;  // of 1/60 game second
      int value;
      bool sound;
    } at[3];
  };
  // The distance covered is cut to a whole number and then added to the start. From 100 to 40 in
  // 0.3 s, frame 10 is 5/9 of the way: 33.3 becomes 33, giving 67. From -50 to -10, frame 34 gives
  // 22.6, cut to 22, so -28. The last sample of each row lies past the end.
  const Case cases[] = {
      {0, 70, 0.5f, {{10, 23, true}, {20, 46, true}, {34, 70, false}}},
      {100, 40, 0.3f, {{10, 67, true}, {14, 54, true}, {22, 40, false}}},
      {0, 0, 0.5f, {{1, 0, false}, {10, 0, false}, {40, 0, false}}},
      {-50, -10, 1.0f, {{34, -28, false}, {50, -17, false}, {62, -10, false}}},
  };
  engine::Time::SetTimeScale(1.0f);
  auto& counter = Object("counter", true).AddComponent<NumberCounter>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " to " << c.end << " in " << c.duration);
    counter.StartCount(c.start, c.end, c.duration);
    EXPECT_EQ(counter.currentNumber(), c.start);
    int frame = 0;
    for (const auto& at : c.at) {
      SCOPED_TRACE(at.frame);
      // Sample frames are counted from StartCount, so only the gap since the previous sample is
      // run: from 10 to 20 is ten frames.
      Frames(at.frame - frame);
      frame = at.frame;
      EXPECT_EQ(counter.currentNumber(), at.value);
      // The fixture's sound loops, so it cannot fall silent by running out; the counter has to
      // stop it.
      EXPECT_EQ(coinCount->isPlaying(), at.sound);
    }
    EXPECT_TRUE(counter.CountingFinish());
  }
}

TEST_F(Gameover, TextNumberCounterAnimatesUpAndDown) {
  struct Case {
    int current, diff;
    float time;
    int midFrame;
    const char* mid;
    const char* last;
  };
  // The second number is a signed change, not an end value. Frame 15 of 30 is half of +50, so 125;
  // frame 20 of 60 is a third of -60, so 80.
  const Case cases[] = {{100, 50, 0.5f, 15, "125", "150"}, {100, -60, 1.0f, 20, "80", "40"}};
  engine::Time::SetTimeScale(1.0f);
  engine::GameObject& obj = Object("number", true);
  auto& text = obj.AddComponent<engine::ui::Text>();
  auto& counter = obj.AddComponent<TextNumberCounter>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diff);
    counter.SetNumberCounting(c.current, c.diff, c.time);
    Frames(c.midFrame);
    EXPECT_EQ(text.text(), c.mid);
    EXPECT_TRUE(counter.bNumberCounting);
    // Runs the rest of the count plus two spare frames: 30 + 2 - 15 = 17 in the first case.
    Frames(static_cast<int>(c.time * 60) + 2 - c.midFrame);
    EXPECT_EQ(text.text(), c.last);
    EXPECT_FALSE(counter.bNumberCounting);
  }
}

TEST_F(Gameover, ChargePanelOffersThreeStepsAndClosesOnWatch) {
  engine::GameObject& obj = Object("ChargePanel");
  auto& charge = obj.AddComponent<ChargePanel>();
  charge.chargeText = &Object("text", true, &obj).AddComponent<engine::ui::Text>();
  obj.SetActive(true);
  Frames(1);
  const std::string text = charge.chargeText->text();
  EXPECT_NE(text.find("3"), std::string::npos);
  // A leftover placeholder would mean that the number was never filled in. The wording around it
  // is left open.
  EXPECT_EQ(text.find("{0}"), std::string::npos);
  EXPECT_EQ(Stack().back(), "ChargePanel");
  charge.WatchAD();
  EXPECT_FALSE(obj.activeSelf());
  EXPECT_TRUE(Stack().empty());
}

}  // namespace
