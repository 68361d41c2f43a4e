// The game-over score count's sound on the real main scene: it plays while the score counts up, also
// with sound effects off, and stops when the player leaves the screen before the count has ended.
#include "game/RuntimeGameobject.h"
#include "platform/media/AudioSource.h"
#include "screens/GameoverPanel.h"
#include "screens/InGamePanel.h"
#include "screens/NumberCounter.h"
#include "services/AudioController.h"
#include "support/MainSceneFixture.h"

namespace {
using namespace Kelvaran;

class GameoverSound : public testsupport::MainSceneFixture {};

TEST_F(GameoverSound, TheCountPlaysItsSoundWithSoundOffAndPlayAgainMidCountStopsIt) {
  GameProperty::Instance().SetSoundOn(false);
  Start();
  const engine::AudioSource& sound = *RuntimeGameobject::Instance().audioController->coinCount;
  EndRun(40, 0);
  for (int i = 0; i < 1200 && !engine::ui::EventSystem::PressButtonByName("MissionNextButton"); ++i) Frames(1);
  const GameoverPanel& gameover = *RuntimeGameobject::Instance().ingamePanel->gameoverPanel;
  ASSERT_TRUE(gameover.gameObject().activeInHierarchy());
  for (int i = 0; i < 60 && !sound.isPlaying(); ++i) Frames(1);
  ASSERT_TRUE(sound.isPlaying()) << "the count sounds";
  ASSERT_FALSE(gameover.numberCounter->CountingFinish());

  ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName("PlayAgainButton"));
  Frames(1);
  EXPECT_FALSE(gameover.gameObject().activeInHierarchy());
  EXPECT_FALSE(sound.isPlaying());
}

}  // namespace
