// The retry offer: its gauge in game time, the price, the click-to-start prompt, the review rule.
#include <gtest/gtest.h>

#include "platform/core/MainThreadDispatcher.h"
#include "platform/services/Overlay.h"
#include "platform/services/ReviewService.h"
#include "InGameFixture.h"
#include "data/GameProperty.h"

namespace {
using namespace Kelvaran;

// Opens the retry offer inside a started run and follows the ways it can end: the gauge runs out,
// the player pays and taps the prompt, the run is resumed directly, or the back key declines. A
// taken offer sets the controller's status to RETRY and leaves the play count alone, while one
// that runs out opens the mission screen and counts a game. A decline may also ask for a review,
// depending on earlier prompts, the total score and the run's score. Cases that share a test reset
// that state by hand between rounds.
class Retry : public zorblast_test::InGameFixture {
 protected:
  void Offer(int retryCount = 1) {
    StartRun();
    game->retryCount = retryCount;  // the battle counts the offer before showing it
    retry->gameObject().SetActive(true);
  }
  // The bar is shortened by its x scale: 1 is a full gauge, 0 an empty one.
  float Gauge() const { return retry->gaugeBar->transform().localScale().x; }
  bool Shown() const { return retry->gameObject().activeSelf(); }
  bool MissionShown() const { return ingame->missionPanel->activeSelf(); }
};

TEST_F(Retry, TheGaugeShrinksInGameTimeAndTheOfferRunsOut) {
  Offer();
  EXPECT_FLOAT_EQ(Gauge(), 1.0f);
  // At the battle's 1.3 one real second is 1.3 game seconds of the five.
  RealSeconds(1.0);
  EXPECT_NEAR(retry->elapseTime, 1.3f, 1e-3f);
  // 3.7 of 5 game seconds are left, a scale of 0.74.
  EXPECT_NEAR(Gauge(), (5.0f - 1.3f) / 5.0f, 1e-3f);
  RealSeconds(2.8);  // 4.94 game seconds
  EXPECT_TRUE(Shown());
  // Only 0.06 of the five seconds are left, a scale of about 0.012, so the check sits just before
  // the end.
  EXPECT_GT(Gauge(), 0.0f);
  // 3.9 real seconds in all make 5.07 game seconds, just past the five.
  RealSeconds(0.1);
  EXPECT_FALSE(Shown());
  EXPECT_FLOAT_EQ(Gauge(), 0.0f);
  EXPECT_TRUE(MissionShown());
  EXPECT_EQ(GameProperty::Instance().GetGamePlayCount(), 1);
}

TEST_F(Retry, PriceAndWatchButtonFollowTheOfferCount) {
  struct Case {
    int retryCount, price;
    bool watchable;
  };
  // The fourth offer costs the same as the third, and only the first can be had for watching.
  const Case cases[] = {{1, 50, true}, {2, 100, false}, {3, 200, false}, {4, 200, false}, {5, 400, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.retryCount);
    Offer(c.retryCount);
    EXPECT_EQ(retry->requiredRubi, c.price);
    EXPECT_EQ(retry->rubyText->text(), std::to_string(c.price));
    EXPECT_EQ(retry->watchButton->interactable, c.watchable);
    // Hidden again so that the next Offer opens the panel afresh with its own count.
    retry->gameObject().SetActive(false);
  }
}

TEST_F(Retry, APaidRetryWaitsForTheTapOnThePrompt) {
  GameProperty::Instance().SetRubi(70);
  Offer();
  retry->RetryByRubi();
  // The first offer costs 50: 70 - 50 = 20.
  EXPECT_EQ(GameProperty::Instance().GetRubi(), 20);
  EXPECT_TRUE(clickToStart->gameObject().activeSelf());
  EXPECT_TRUE(Shown());
  EXPECT_NE(game->status, GameController::RETRY);
  EXPECT_EQ(AnalyticsNames(), std::vector<std::string>{"GAME_retryByRubi"});
  // Unpaid, the offer would be gone after 5 / 1.3 = 3.85 real seconds.
  RealSeconds(6);  // the stopped gauge does not run the offer out behind the prompt
  EXPECT_TRUE(Shown());

  clickToStart->OnClick();
  EXPECT_FALSE(clickToStart->gameObject().activeSelf());
  EXPECT_EQ(game->status, GameController::RETRY);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(MissionShown());
  EXPECT_FALSE(retry->didBuyRetryTicket);
  EXPECT_EQ(GameProperty::Instance().GetGamePlayCount(), 0);
}

TEST_F(Retry, TheBackKeyOnThePromptKeepsAPaidRetry) {
  struct Case {
    const char* name;
    bool byAd;  // the advertisement's reward marks the ticket and shows the prompt
  };
  for (const Case& c : {Case{"rubies", false}, Case{"advertisement", true}}) {
    SCOPED_TRACE(c.name);
    GameProperty& profile = GameProperty::Instance();
    profile.SetRubi(70);
    profile.SetGamePlayCount(0);
    Offer();
    if (c.byAd) {
      retry->RetryByAd();
      retry->didBuyRetryTicket = true;
      ui->clickToStartPanel->SetActive(true);
    } else {
      retry->RetryByRubi();
    }
    // Read after the payment, so the later comparison shows that neither the back key nor the tap
    // changes the balance again.
    const int rubies = profile.GetRubi();
    // Pressed twice, so that a first press which only took something off the stack would show at
    // the second.
    PressBack();
    PressBack();
    EXPECT_TRUE(Shown()) << "the paid offer waits under the prompt";
    EXPECT_TRUE(clickToStart->gameObject().activeSelf());
    EXPECT_TRUE(retry->didBuyRetryTicket);
    EXPECT_FALSE(MissionShown());

    clickToStart->OnClick();
    EXPECT_EQ(game->status, GameController::RETRY);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(MissionShown()) << "the run goes on";
    EXPECT_EQ(profile.GetGamePlayCount(), 0);
    EXPECT_EQ(profile.GetRubi(), rubies);
    EXPECT_FALSE(retry->didBuyRetryTicket);
    EXPECT_TRUE(Stack().empty());
    // Back to a running game, or the next case would find RETRY already set before its tap.
    game->status = GameController::INGAME;
  }
}

TEST_F(Retry, ResumingTheRunClosesTheOfferAsTaken) {
  Offer();
  game->Retry();
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(MissionShown());
  EXPECT_EQ(GameProperty::Instance().GetGamePlayCount(), 0);
}

TEST_F(Retry, ADeclinedOfferMayAskForAReview) {
  struct Case {
    int prompts, total, score;
    int promptsAfter;
    const char* event;  // nullptr: no prompt
  };
  // The rows sit on the limits. Before the first prompt the total must pass 30, whatever the
  // score; before the second, either the total passes 300 or the score reaches 30; after two
  // prompts no score brings another.
  const Case cases[] = {
      {0, 30, 500, 0, nullptr}, {0, 31, 0, 1, "SYSTEM_RATE_1"},   {1, 300, 29, 1, nullptr},
      {1, 301, 0, 2, "SYSTEM_RATE_2"}, {1, 0, 30, 2, "SYSTEM_RATE_2"}, {2, 5000, 5000, 2, nullptr},
  };
  GameProperty& profile = GameProperty::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.prompts << " prompts, total " << c.total << ", score " << c.score);
    profile.SetNumRatePopup(c.prompts);
    // The profile can only add to its total, so the difference is added: going from 301 to 0 adds
    // -301.
    profile.AddTotalScore(c.total - profile.GetTotalScore());
    game->score = c.score;
    zorblast_test::TraceLines().clear();
    engine::review::ReviewManager::ResetForTests();
    Offer();
    PressBack();  // declined
    EXPECT_FALSE(Shown());
    EXPECT_EQ(profile.GetNumRatePopup(), c.promptsAfter);
    EXPECT_EQ(engine::review::ReviewManager::requests(), c.event ? 1 : 0);
    EXPECT_EQ(AnalyticsNames(), c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
    ingame->missionPanel->SetActive(false);
  }
}

// Stars of any count on the rating dialog end the review prompts for good; "not now" leaves the second
// prompt to come.
TEST_F(Retry, NoReviewPromptAfterARating) {
  struct Case {
    const char* answer;
    bool rated;
  };
  const Case cases[] = {{"ReviewStar1", true}, {"ReviewStar5", true}, {"ReviewNotNow", false}};
  // The review service answers from its worker on a frame of its own, as the phone's would.
  engine::MainThreadDispatcher::SetDeterministic(true);
  // A destructor puts the dispatcher back even when an ASSERT leaves the test early.
  struct Restore {
    ~Restore() { engine::MainThreadDispatcher::SetDeterministic(false); }
  } restore;
  GameProperty& profile = GameProperty::Instance();
  // Declines one offer and returns the number of review requests it caused. With none there is no
  // dialog to answer, so it returns before looking for a button.
  const auto declineAndAnswer = [this](const char* answer) {
    engine::review::ReviewManager::ResetForTests();
    Offer();
    PressBack();
    ingame->missionPanel->SetActive(false);
    const int requests = engine::review::ReviewManager::requests();
    if (requests == 0) return 0;
    // Time for the dialog to come up before its button is pressed; the two frames after it let the
    // answer arrive.
    RealSeconds(0.5);
    EXPECT_TRUE(engine::Overlay::PressButton(answer));
    Frames(2);
    return requests;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    profile.SetNumRatePopup(0);
    profile.SetDidRate(false);
    // A total of 31 is just enough for the first prompt.
    profile.AddTotalScore(31 - profile.GetTotalScore());
    game->score = 30;  // the second prompt's rule holds as well
    ASSERT_EQ(declineAndAnswer(c.answer), 1) << "the first prompt";
    EXPECT_EQ(profile.GetDidRate(), c.rated);
    // Both rules for a second prompt's score and count hold, so only the stored rating can keep it
    // away.
    EXPECT_EQ(declineAndAnswer("ReviewNotNow"), c.rated ? 0 : 1) << "the second prompt";
    EXPECT_EQ(declineAndAnswer("ReviewNotNow"), 0) << "never a third";
  }
}

}  // namespace
