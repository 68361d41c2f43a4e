// The game-over screen's screenshot button on the real main scene: the camera sound as the button is
// pressed (only with sound effects on), and the share sheet one second of game time after the capture,
// which at the run's time scale of 1.3 is about 0.77 s of real time.
#include "battle/Hero.h"
#include "platform/core/Time.h"
#include "support/MainSceneFixture.h"

namespace {
using namespace Kelvaran;

class ScreenshotTiming : public testsupport::MainSceneFixture {
 protected:
  // The game-over screen after a run, as the mission screen's Next leads to it.
  static void ToTheGameOverScreen() {
    EndRun(3, 0);
    for (int i = 0; i < 1200 && !engine::ui::EventSystem::PressButtonByName("MissionNextButton"); ++i) Frames(1);
    Frames(30);
  }
  static int CameraSounds() {
    int n = 0;
    for (const auto& e : Events("sound")) n += e["source"] == "cameraShot" && e["action"] == "play";
    return n;
  }
};

TEST_F(ScreenshotTiming, TheCameraSoundsAtThePressAndTheShareFollowsOneGameSecondAfterTheCapture) {
  for (const bool soundOn : {true, false}) {
    SCOPED_TRACE(soundOn ? "sound on" : "sound off");
    TearDown();
    SetUp();
    GameProperty::Instance().SetSoundOn(soundOn);
    Start();
    ToTheGameOverScreen();
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), Hero::BATTLE_TIME_SCALE);
    ForgetTrace();
    ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName("GameoverScreenshotButton"));
    EXPECT_EQ(CameraSounds(), soundOn ? 1 : 0);
    Frames(120);

    const auto shots = Events("screenshot");
    const auto intents = Events("intent");
    ASSERT_EQ(shots.size(), 1u);
    ASSERT_EQ(intents.size(), 1u);
    const double frame = Hero::BATTLE_TIME_SCALE / 60.0;
    const double waited = intents[0]["t"].get<double>() - shots[0]["t"].get<double>();
    EXPECT_GE(waited, 1.0 - 1e-4);
    EXPECT_LE(waited, 1.0 + frame + 1e-4);
    EXPECT_NEAR(intents[0]["rt"].get<double>() - shots[0]["rt"].get<double>(), 1.0 / Hero::BATTLE_TIME_SCALE,
                1.0 / 60 + 1e-4);
  }
}

}  // namespace
