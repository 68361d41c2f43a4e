// The interstitial schedule, the start interstitial, the banner, the remote switch and the rewarded
// advertisements with their four rewards, over the local ad network.
#include <gtest/gtest.h>

#include "daily/AttendanceController.h"

#include <set>

#include "AdsFixture.h"
#include "battle/GameCenter.h"
#include "data/GameProperty.h"
#include "platform/core/Random.h"
#include "screens/AlertView.h"
#include "screens/AlertViewController.h"
#include "services/RewardedAdReward.h"
#include "startup/ServerClock.h"

namespace {
using namespace Kelvaran;
using zorblast_test::AdsFixture;

// Every test starts with one interstitial loaded, but the run count and the period index live in
// singletons, so a test that depends on them sets both itself before its first ask.
class Interstitials : public AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    Ads().ResetForTests();
    Ads().InitInterstitial();
    // The fixture's network has a fill rate of 1 and no latency, so two frames are enough for the
    // load to finish; the assertion below stops a test that would otherwise start with nothing to
    // show.
    Frames(2);
    ASSERT_TRUE(Ads().interstitial->IsLoaded());
  }
  // One finished run and the game-over screen's ask; closes what showed.
  bool FinishRun() { return FinishRunAfter(1); }
  // The game-over screen's ask after runs more finished runs.
  bool FinishRunAfter(int runs) {
    // The runs are added to the count, not played. With runs at 0 the ask is repeated on the count
    // as it stands, which is how the gap test checks that a held interstitial kept its period.
    GameCenter::Instance().gameCount += runs;
    const bool shown = Ads().ShowInterstitial();
    // What the controller returns and what is on screen have to agree on every ask, shown or not.
    EXPECT_EQ(shown, AdShowing());
    if (shown) {
      CloseAd();
      // Without these frames a following run with a period of 1 could come due before the new load
      // is in, and a due ask with nothing loaded shows nothing and restarts the count.
      Frames(2);  // the close reloads
    }
    return shown;
  }
};

TEST_F(Interstitials, PeriodsAreUsedInTurn) {
  struct Case {
    const char* name;
    std::vector<int> periods;
    int runs;
    std::vector<int> shownAt;  // 1-based runs
  };
  // Each show restarts the count and moves on to the next period, wrapping at the end. With {2, 3,
  // 5} the shows fall on run 2, 2+3=5, 5+5=10 and, back at the first period, 10+2=12; run 13 is
  // one run into the 3.
  const Case cases[] = {
      {"default", {3}, 7, {3, 6}},
      {"2, 3, 5 in turn", {2, 3, 5}, 13, {2, 5, 10, 12}},
      {"empty: never due", {}, 6, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterstitialPeriods::Instance().interstitialADPeriods = c.periods;
    // The rows share the controller and the count, so both go back to the start; otherwise a row
    // would begin in the middle of the previous row's periods.
    Ads().interstitialIndex = 0;
    GameCenter::Instance().gameCount = 0;
    std::vector<int> shown;
    for (int run = 1; run <= c.runs; ++run)
      if (FinishRun()) shown.push_back(run);
    EXPECT_EQ(shown, c.shownAt);
  }
}

TEST_F(Interstitials, AnIndexPastANewShorterArrayStartsOver) {
  InterstitialPeriods::Instance().interstitialADPeriods = {1, 1, 4};
  // Index 2 is valid for the three periods above but lies past the end of the single one set next.
  // The ask has to fall back to period 2 at index 0: a count of 1 is not due, a count of 2 is.
  Ads().interstitialIndex = 2;
  InterstitialPeriods::Instance().interstitialADPeriods = {2};  // a newer configuration
  GameCenter::Instance().gameCount = 0;
  EXPECT_FALSE(FinishRun());
  EXPECT_TRUE(FinishRun()) << "the wait is the new array's first period";
  EXPECT_EQ(Ads().interstitialIndex, 0);
}

TEST_F(Interstitials, NotLoadedWhenDueShowsNothingRestartsTheCountAndLoads) {
  Configure([](auto& s) { s.fillRate = 0; });
  // SetUp already loaded an interstitial, so a new request under the zero fill rate is needed to
  // reach the unloaded state.
  Ads().RequestInterstitial();
  Frames(2);
  ASSERT_FALSE(Ads().interstitial->IsLoaded());
  // Three runs meet the fixture's period of {3}, so the ask is due and the missing load is the one
  // thing that stops it.
  GameCenter::Instance().gameCount = 3;
  // Taken after the failed request above, which may have left an event of its own. The field is
  // traced for a load that is not filled too, so one more event means one more attempt, not a
  // success.
  const size_t loadsBefore = AdEvents("loaded").size();
  EXPECT_FALSE(Ads().ShowInterstitial());
  EXPECT_EQ(GameCenter::Instance().gameCount, 0);
  EXPECT_EQ(Ads().interstitialIndex, 0);
  Frames(2);
  EXPECT_EQ(AdEvents("loaded").size(), loadsBefore + 1) << "a load was started";
}

// A rewarded advertisement watched by choice keeps the interstitials away for the configured gap (real
// seconds from its close); one asked for within it is held without using up its period, so the next ask
// after the gap shows it. A reward told in the alert holds it as well.
TEST_F(Interstitials, NoneWithinTheGapAfterARewardedAdvertisementNorOverAReward) {
  struct Case {
    const char* name;
    int gap;
    double wait;  // after the reward's alert is confirmed
    bool shownAtOnce;
  };
  const Case cases[] = {
      {"within the default minute", InterstitialPeriods::DEFAULT_REWARD_GAP, 55, false},
      {"past the default minute", InterstitialPeriods::DEFAULT_REWARD_GAP, 61, true},
      {"within a configured 10 s", 10, 8, false},
      {"no gap configured", 0, 0, true},
  };
  // With a period of 1 a single run makes an interstitial due, so a refusal below comes from the
  // alert or the gap and not from the schedule.
  InterstitialPeriods::Instance().interstitialADPeriods = {1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterstitialPeriods::Instance().interstitialRewardGap = c.gap;
    Ads().interstitialIndex = 0;
    GameCenter::Instance().gameCount = 0;
    Rewarded().CreateAndLoadRewardedAd(true);
    Frames(2);
    Rewarded().Show(AdMobRewardADController::CHARGE_RUBI);
    ASSERT_TRUE(AdShowing());
    WatchAndClose();
    ASSERT_TRUE(AlertViewController::IsShowing()) << "the rubies are being told";
    // One run is counted while the alert is still open. The same run serves all the later asks of
    // this row, since they add none.
    GameCenter::Instance().gameCount = 1;
    EXPECT_FALSE(Ads().ShowInterstitial()) << "not over the reward's alert";
    EXPECT_EQ(LastHold(), "alert");
    AlertViewController::Instance().alertView->okButtonClicked();
    // The gap runs from the advertisement's close, slightly before the alert is confirmed, so the
    // waits keep clear of the limit: 55 and 61 s around the minute, 8 s within 10.
    RealSeconds(c.wait);
    EXPECT_EQ(FinishRunAfter(0), c.shownAtOnce);
    if (c.shownAtOnce) continue;
    EXPECT_EQ(LastHold(), "rewarded_gap");
    EXPECT_EQ(GameCenter::Instance().gameCount, 1) << "the held one used up nothing";
    // Tops the wait up to half a second past the gap: for 10 s with 8 already waited it is 2.5
    // more, 10.5 in all.
    RealSeconds(c.gap - c.wait + 0.5);
    EXPECT_TRUE(FinishRunAfter(0)) << "the next ask after the gap";
  }
}

class StartInterstitial : public AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    Ads().ResetForTests();
    // The once-per-process mark is kept in GameCenter, and all tests may share one process, so it
    // is cleared before and after each test; a show in one would otherwise bar the next.
    GameCenter::Instance().bShowFirstInterstitial = false;
    // This small scene's start found no server time; the calendar counts as judged unless a test says.
    AttendanceController::Instance().pendingCheck = false;
  }
  void TearDown() override {
    GameCenter::Instance().bShowFirstInterstitial = false;
    AdsFixture::TearDown();
  }
};

TEST_F(StartInterstitial, NeverInTheFirstSession) {
  GameProperty::Instance().AddSessionCount();  // session 1
  Ads().MakeStartInterstitial();
  EXPECT_EQ(Ads().startInterstitial, nullptr);
  // Show makes the interstitial itself when there is none, so it is asked twice with frames
  // between: had the first ask made one, the second would find it loaded and show it.
  Ads().ShowStartInterstitial();
  Frames(2);
  Ads().ShowStartInterstitial();
  EXPECT_EQ(Ads().startInterstitial, nullptr);
  EXPECT_FALSE(AdShowing());
}

TEST_F(StartInterstitial, AtMostOncePerProcessAndOnlyWhenLoaded) {
  GameProperty::Instance().AddSessionCount();
  GameProperty::Instance().AddSessionCount();  // session 2
  Ads().ShowStartInterstitial();  // made and loading: nothing to show yet
  ASSERT_NE(Ads().startInterstitial, nullptr);
  EXPECT_FALSE(AdShowing());
  Frames(2);
  Ads().ShowStartInterstitial();
  EXPECT_TRUE(AdShowing());
  EXPECT_TRUE(GameCenter::Instance().bShowFirstInterstitial);
  CloseAd();
  // Loaded again by hand, and checked, so that the last ask is refused because of the mark and not
  // for want of an advertisement.
  Ads().startInterstitial->LoadAd({});
  Frames(2);
  ASSERT_TRUE(Ads().startInterstitial->IsLoaded());
  Ads().ShowStartInterstitial();
  EXPECT_FALSE(AdShowing()) << "once per process";
}

// The daily calendar pays at the main scene's start, in its alert, or once the server's time comes: the
// start interstitial does not land on it, but comes when the calendar is closed.
TEST_F(StartInterstitial, WaitsForTheAttendanceRewardToBeClosed) {
  GameProperty::Instance().AddSessionCount();
  GameProperty::Instance().AddSessionCount();  // session 2
  // Without a server time the day can't be judged and the check stays pending. That alone holds
  // the loaded interstitial, with no alert open yet.
  AttendanceController::Instance().CheckShowingDiary();  // no server time yet
  ASSERT_TRUE(AttendanceController::Instance().pendingCheck);
  Ads().ShowStartInterstitial();  // the main screen's first frame: made and loading
  Frames(2);
  ASSERT_TRUE(Ads().startInterstitial->IsLoaded());
  Ads().ShowStartInterstitial();
  EXPECT_FALSE(AdShowing());
  EXPECT_EQ(LastHold(), "attendance");
  ServerClock::Instance().currentUTCTimeStamp = 1700000000;
  // With the time known, the same check pays the day and opens its alert, so the reason for the
  // hold changes from "attendance" to "alert".
  AttendanceController::Instance().CheckShowingDiary();
  ASSERT_TRUE(AlertViewController::IsShowing()) << "the day's rubies are told";
  Ads().ShowStartInterstitial();
  EXPECT_FALSE(AdShowing());
  // A held ask must leave the mark unset, or the ask at the calendar's close would show nothing.
  EXPECT_FALSE(GameCenter::Instance().bShowFirstInterstitial);
  EXPECT_EQ(LastHold(), "alert");
  AlertViewController::Instance().alertView->okButtonClicked();
  Ads().ShowStartInterstitial();  // the calendar's close
  EXPECT_TRUE(AdShowing());
  // The clock is shared with the other tests; zero puts it back to having no server time.
  ServerClock::Instance().currentUTCTimeStamp = 0;
}

TEST_F(AdsFixture, TheRemoteSwitchStopsInterstitialsAndBannerButNotRewards) {
  GameConfig::Instance().disableAllAds = true;
  GameProperty::Instance().AddSessionCount();
  GameProperty::Instance().AddSessionCount();
  // Reset and initialised after the switch is set, so that the null checks below show that nothing
  // was even created under it.
  Ads().ResetForTests();
  Ads().Initialize();
  Ads().MakeStartInterstitial();
  Ads().ShowStartInterstitial();
  Ads().ShowBottomBanner();
  // Well past the period of 3, so an interstitial would be due if the switch did not stop it.
  GameCenter::Instance().gameCount = 10;
  EXPECT_FALSE(Ads().ShowInterstitial());
  EXPECT_EQ(Ads().interstitial, nullptr);
  EXPECT_EQ(Ads().startInterstitial, nullptr);
  EXPECT_EQ(Ads().bottmoBannerView, nullptr);
  EXPECT_EQ(GameCenter::Instance().gameCount, 10) << "the count is not even used";

  Rewarded().CreateAndLoadRewardedAd(true);
  Frames(2);
  // Starting from zero, the balance at the end is the reward alone. It is credited when the alert
  // is confirmed, not at the advertisement's close.
  GameProperty::Instance().SetRubi(0);
  Rewarded().Show(AdMobRewardADController::CHARGE_RUBI);
  ASSERT_TRUE(AdShowing());
  WatchAndClose();
  AlertViewController::Instance().alertView->okButtonClicked();
  EXPECT_GE(GameProperty::Instance().GetRubi(), AdMobRewardADController::CHARGE_RUBI_MIN);
}

TEST_F(AdsFixture, TheBannerShowsInTheBottomStripOnceLoadedAndShown) {
  Ads().ResetForTests();
  Ads().InitBottomBanner();
  Frames(2);
  EXPECT_EQ(engine::Overlay::banner(), "") << "hidden at once after its load";
  // Switching the panel off first makes the next line a real change to enabled, the event on which
  // the main screen shows the banner.
  ui->mainPanel->gameObject().SetActive(false);
  ui->mainPanel->gameObject().SetActive(true);  // the main screen enabled
  EXPECT_NE(engine::Overlay::banner(), "");
}

// ---- rewarded -----------------------------------------------------------------------------------------

class Rewards : public AdsFixture {
 protected:
  // Leaves one rewarded advertisement loaded. The close of one starts the load of the next, so a
  // test that watches several gives it a few frames in between.
  void SetUp() override {
    AdsFixture::SetUp();
    Rewarded().CreateAndLoadRewardedAd(true);
    Frames(2);
    ASSERT_TRUE(Rewarded().rewardedAd->IsLoaded());
  }
  // Plays the whole advertisement: WatchAndClose waits 1.1 s against the configured length of 1 s,
  // so the reward is earned before the close.
  void Watch(AdMobRewardADController::REWARD_TYPE type) {
    Rewarded().Show(type);
    ASSERT_TRUE(AdShowing());
    WatchAndClose();
  }
};

TEST_F(AdsFixture, TwoShowsWhileNothingIsLoadedStartOneLoad) {
  Configure([](auto& s) { s.latencySeconds = 0.5; });
  // The half second of latency keeps this load open while both shows ask, so they find a load
  // under way and must not add their own: three requests, one "loaded" event.
  Rewarded().CreateAndLoadRewardedAd(true);  // a load under way
  Rewarded().Show(AdMobRewardADController::RETRY_GAME);
  Rewarded().Show(AdMobRewardADController::RETRY_GAME);
  EXPECT_FALSE(AdShowing());
  RealSeconds(1.0);
  EXPECT_EQ(AdEvents("loaded").size(), 1u);
  EXPECT_TRUE(Rewarded().rewardedAd->IsLoaded());

  // A failed load frees the next Show to try again.
  Configure([](auto& s) { s.fillRate = 0; });
  Rewarded().CreateAndLoadRewardedAd(true);
  // Configure starts from fresh settings, so the latency is back to 0 and the unfilled load has
  // ended within these frames. The flag must be cleared then, or no later Show would load again.
  Frames(2);
  EXPECT_FALSE(Rewarded().bLoading);
  Rewarded().Show(AdMobRewardADController::CHARGE_RUBI);
  EXPECT_TRUE(Rewarded().bLoading);
}

TEST_F(Rewards, ChargeRubiPaysThirtyToOneHundredNineteenOnlyWhenConfirmed) {
  std::set<int> amounts;
  GameProperty& profile = GameProperty::Instance();
  for (int i = 0; i < 300; ++i) {
    profile.SetRubi(0);
    // Paid directly, without showing an advertisement, which keeps 300 draws quick. The amount is
    // random, so it is read back from the trace and compared with the alert's text and the
    // balance.
    Rewarded().Pay(AdMobRewardADController::CHARGE_RUBI);
    const int n = AdEvents("rubies").back()["rubies"];
    amounts.insert(n);
    EXPECT_EQ(profile.GetRubi(), 0) << "nothing before the alert is confirmed";
    EXPECT_EQ(Events("alert").back()["title"], "You received " + std::to_string(n) + " rubies!");
    AlertViewController::Instance().alertView->okButtonClicked();
    EXPECT_EQ(profile.GetRubi(), n);
  }
  // Both ends have to turn up among the draws, so this pins the exact range from 30 to 119,
  // inclusive.
  EXPECT_EQ(*amounts.begin(), 30);
  EXPECT_EQ(*amounts.rbegin(), 119);
  EXPECT_EQ(AnalyticsNames().back(), "ADS_charege_rubi");
}

TEST_F(Rewards, ARewardedAdvertisementPaysOnlyWhenWatchedToTheEnd) {
  Rewarded().Show(AdMobRewardADController::CHARGE_RUBI);
  ASSERT_TRUE(AdShowing());
  // Half of the advertisement's one second, so this close comes before the reward is earned.
  RealSeconds(0.5);
  CloseAd();  // skipped
  EXPECT_TRUE(AdEvents("paid").empty());
  EXPECT_FALSE(AlertViewController::IsShowing());
  Frames(2);  // the close made and loaded a new advertisement
  Watch(AdMobRewardADController::CHARGE_RUBI);
  EXPECT_EQ(AdEvents("paid").size(), 1u);
}

TEST_F(Rewards, AReportedRewardTwiceForOneShowingPaysOnce) {
  Configure([](auto& s) { s.rewardNotices = 2; });
  Watch(AdMobRewardADController::CHARGE_RUBI);
  Frames(2);
  EXPECT_EQ(AdEvents("reward").back()["reward"], 2) << "the network did send two";
  EXPECT_EQ(AdEvents("paid").size(), 1u);
  Frames(2);
  // The network still sends two notices here, so four have come for two showings and exactly two
  // payments may be traced.
  Watch(AdMobRewardADController::CHARGE_RUBI);
  EXPECT_EQ(AdEvents("paid").size(), 2u) << "one per showing";
}

// The controller only hands the reward to whoever registered for its type; a type nobody pays is
// reported rather than dropped.
TEST_F(Rewards, EachRewardIsPaidByItsRegisteredPayerAndAnUnpaidTypeIsReported) {
  // The controller takes ownership of the payer, so the count is kept in the test's own variable.
  // The reference must not be used after the test; the fixture's SetUp registers a new payer for
  // this type each time.
  struct Counting : RewardedAdReward {
    explicit Counting(int& paid) : paid(paid) {}
    void Pay() override { ++paid; }
    int& paid;
  };
  int paid = 0;
  Rewarded().Register(AdMobRewardADController::CHARGE_RUBI, std::make_unique<Counting>(paid));
  Watch(AdMobRewardADController::CHARGE_RUBI);
  EXPECT_EQ(paid, 1) << "the last registration replaces the earlier one";
  EXPECT_TRUE(AdEvents("rubies").empty()) << "the replaced reward pays nothing";
  Frames(2);

  // A null registration leaves the type without a payer. The next lines reach the report both
  // ways: through a watched advertisement, and through a direct Pay with a type that nobody
  // registered.
  Rewarded().Register(AdMobRewardADController::RUBI_BOOST, nullptr);
  Watch(AdMobRewardADController::RUBI_BOOST);
  Rewarded().Pay(7);
  const auto reported = AdEvents("unknown");
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0]["paid"], AdMobRewardADController::RUBI_BOOST);
  EXPECT_EQ(reported[1]["paid"], 7);
  // Still zero: the boost was not started by any route around the registered payer.
  EXPECT_EQ(AttendanceController::Instance().boostEndTimeStamp, 0);
  EXPECT_EQ(paid, 1);
}

TEST_F(Rewards, TheRetryRewardBuysTheSecondChance) {
  StartRun();
  game->retryCount = 1;
  retry->gameObject().SetActive(true);
  retry->RetryByAd();
  ASSERT_TRUE(AdShowing());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the game is frozen under the advertisement";
  // The advertisement runs on real seconds, so it finishes although game time stands still under
  // it.
  WatchAndClose();
  EXPECT_TRUE(retry->didBuyRetryTicket);
  EXPECT_TRUE(ui->clickToStartPanel->activeSelf());
  EXPECT_EQ(AnalyticsNames().back(), "ADS_retry_game");
}

TEST_F(Rewards, ARetryRewardAfterTheOfferClosedIsIgnored) {
  StartRun();
  game->retryCount = 1;
  retry->gameObject().SetActive(true);
  retry->RetryByAd();
  ASSERT_TRUE(AdShowing());
  // The wait and the close are done separately, not by WatchAndClose, so that the offer can be
  // declined between them. The advertisement has been watched to its end, so its reward still
  // comes at the close.
  RealSeconds(1.1);
  // The offer closes (declined) before the reward arrives.
  retry->BackAction();
  ASSERT_FALSE(retry->gameObject().activeSelf());
  CloseAd();
  EXPECT_FALSE(retry->didBuyRetryTicket);
  EXPECT_FALSE(ui->clickToStartPanel->activeSelf());
  // Shows that the reward did arrive and was turned away, not that it was never sent.
  EXPECT_EQ(AdEvents("ignored").size(), 1u);
}

TEST_F(Rewards, NewMissionCountsThePaidMissionsAndTheTries) {
  GameProperty& profile = GameProperty::Instance();
  struct Case {
    bool game, kill, skill;
    int missions;
  };
  // The alert counts the missions already paid: game and skill give 2. The row with none still
  // counts as a try, so the tries reach 3 over the three rows.
  const Case cases[] = {{false, false, false, 0}, {true, false, true, 2}, {true, true, true, 3}};
  int tries = 0;
  for (const Case& c : cases) {
    profile.SetMissionGameRewarded(c.game);
    profile.SetMissionEnemykillRewarded(c.kill);
    profile.SetMissionSkillRewarded(c.skill);
    Watch(AdMobRewardADController::NEW_MISSION);
    ++tries;
    EXPECT_EQ(Events("alert").back()["title"], "You received " + std::to_string(c.missions) + " new missions.");
    EXPECT_EQ(profile.GetNumAdsMission(), tries);
    // The paid missions are replaced: none of them stays paid.
    EXPECT_FALSE(profile.GetMissionGameRewarded() || profile.GetMissionEnemykillRewarded() ||
                 profile.GetMissionSkillRewarded());
    Frames(2);
  }
  const auto events = zorblast_test::ScreensFixture::Events("analytics");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["name"], "ADS_new_mission");
  const auto& params = events.back()["params"];
  ASSERT_EQ(params.size(), 4u);
  EXPECT_EQ(params[0]["name"], "session");
  EXPECT_EQ(params[3]["name"], "num_try");
  // The number of tries travels as text, and this is the third.
  EXPECT_EQ(params[3]["value"], "3");
}

TEST_F(Rewards, RubyBoostEndsOneHundredEightySecondsAfterTheServerTimeNow) {
  ServerClock& clock = ServerClock::Instance();
  const int before = clock.currentUTCTimeStamp;
  clock.currentUTCTimeStamp = 1700000000;
  // Moves the clock on from the received stamp. With the 1.1 s watched below about 3.6 s pass, so
  // the end is at least 1700000000+3+180; one counted from the stamp itself would be 3 s short.
  RealSeconds(2.5);
  Watch(AdMobRewardADController::RUBI_BOOST);
  const long long end = AdEvents("boostEnd").back()["boostEnd"];
  EXPECT_EQ(end, clock.Now() + 180);
  EXPECT_GE(end, 1700000000LL + 3 + 180);
  // The boost itself runs from then on: drops pay the boosted amount for the next 180 s.
  EXPECT_EQ(AttendanceController::Instance().boostEndTimeStamp, end);
  EXPECT_EQ(AttendanceController::Instance().BoostRemaining(), 180);
  EXPECT_EQ(AnalyticsNames().back(), "ADS_boost_rubi");
  // Gives the shared clock its earlier stamp back for the tests that follow.
  clock.currentUTCTimeStamp = before;
}

}  // namespace
