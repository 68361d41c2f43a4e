// The mission screen of the real main scene at the end of a run: the ruby badge on open missions and the
// completion mark on completed ones, and the counting sound of a reward, which plays for the reward's
// two seconds whatever the sound setting and stops with it.
#include "game/RuntimeGameobject.h"
#include "platform/core/Time.h"
#include "platform/media/AudioSource.h"
#include "progression/MissionInfoParser.h"
#include "screens/InGamePanel.h"
#include "screens/MissionPanel.h"
#include "services/AudioController.h"
#include "support/MainSceneFixture.h"

namespace {
using namespace Kelvaran;

// Reaches the mission screen through the running scene, so Panel() and NextShown() need Start()
// first, while Missions() reads the mission tables and is used before it. The tests take the next
// button's appearance as the sign that the screen has finished.
class MissionMarks : public testsupport::MainSceneFixture {
 protected:
  static MissionPanel& Panel() {
    return *RuntimeGameobject::Instance().ingamePanel->missionPanel->GetComponent<MissionPanel>();
  }
  static const MissionInfoParser& Missions() { return MissionInfoParser::Instance(); }
  static bool NextShown() { return Panel().nextButton->activeInHierarchy(); }
};

TEST_F(MissionMarks, OpenMissionsShowTheirBadgeAndCompletedOnesTheirMark) {
  GameProperty& profile = GameProperty::Instance();
  // Targets are read from the tables, so the test holds when their numbers change. It relies on
  // the profile being at position 0 of each table.
  const int gameTarget = Missions().gameMissionInfos[0].maxMission;
  const int skillTarget = Missions().skillMissionInfos[0].maxMission;
  profile.SetMissionGameCount(gameTarget - 1);  // this run completes it
  profile.SetMissionEnemykillCount(0);
  profile.SetMissionSkillCount(skillTarget);  // completed and paid on an earlier run
  profile.SetMissionSkillRewarded(true);
  Start();
  EndRun(0, 0);
  MissionPanel& panel = Panel();
  // The badge and mark are references into the panel, so the rows are valid only while that panel
  // exists.
  struct Row {
    const char* mission;
    const engine::Ref<engine::GameObject>& badge;
    const engine::Ref<engine::GameObject>& mark;
    bool openAtFirst, openAtEnd;
  };
  // The game mission still shows as open at first, although this run completes it, and changes to
  // its mark by the end. The skill mission, paid earlier, shows its mark from the start.
  const Row rows[] = {
      {"game", panel.gameRewardRoot, panel.gameCompleteMark, true, false},
      {"kill", panel.killRewardRoot, panel.killCompleteMark, true, true},
      {"skill", panel.skillRewardRoot, panel.skillCompleteMark, false, false},
  };
  const auto check = [&](bool atEnd) {
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << row.mission << (atEnd ? " at the end" : " as the screen opens"));
      const bool open = atEnd ? row.openAtEnd : row.openAtFirst;
      EXPECT_EQ(row.badge->activeInHierarchy(), open);
      EXPECT_EQ(row.mark->activeInHierarchy(), !open);
    }
  };
  ASSERT_TRUE(panel.gameObject().activeInHierarchy());
  check(false);
  // Steps one frame at a time until the button shows. The limit of 1200 frames turns a screen that
  // never finishes into a failed assertion instead of an endless loop.
  for (int i = 0; i < 1200 && !NextShown(); ++i) Frames(1);
  ASSERT_TRUE(NextShown());
  check(true);
}

TEST_F(MissionMarks, ARewardsCountingSoundPlaysForItsTwoSecondsWhateverTheSoundSetting) {
  for (const bool soundOn : {true, false}) {
    SCOPED_TRACE(soundOn ? "sound on" : "sound off");
    // Each pass needs a fresh fixture. The framework has already called SetUp once, so the first
    // pass tears that down, and the last pass is left for the framework to tear down.
    TearDown();
    SetUp();
    GameProperty& profile = GameProperty::Instance();
    profile.SetSoundOn(soundOn);
    profile.SetMissionGameCount(Missions().gameMissionInfos[0].maxMission - 1);
    Start();
    const engine::AudioSource& sound = *RuntimeGameobject::Instance().audioController->coinCount;
    EndRun(0, 0);
    // -1 means not seen yet. Only the first playing frame and the first silent frame after it are
    // recorded.
    double startedAt = -1, stoppedAt = -1;
    for (int i = 0; i < 1200 && !NextShown(); ++i) {
      Frames(1);
      const double now = engine::Time::timeAsDouble();
      if (sound.isPlaying() && startedAt < 0) startedAt = now;
      if (!sound.isPlaying() && startedAt >= 0 && stoppedAt < 0) stoppedAt = now;
    }
    ASSERT_TRUE(NextShown());
    ASSERT_GE(startedAt, 0) << "the reward counts with its sound";
    ASSERT_GE(stoppedAt, 0) << "and stops it";
    // Game time of one frame at 60 frames a second. The sound is sampled once a frame, so the
    // measured length can be off by one frame; 1e-4 allows for rounding.
    const double frame = engine::Time::timeScale() / 60.0;
    EXPECT_NEAR(stoppedAt - startedAt, MissionPanel::REWARD_TIME, frame + 1e-4);
    Frames(60);
    EXPECT_FALSE(sound.isPlaying());
  }
}

}  // namespace
