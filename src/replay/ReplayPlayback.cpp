/*
 * Turns a stored run back into live calls, frame by frame. After Start rewinds the state,
 * BeforeFrame waits for the home screen, queues the run's start and later queues skill presses and
 * the second chance, while strikes are pulled through TakeStrikes. Frame numbers come from
 * ReplayRecorder, so recording and playback share one clock. The run ends in Finish, either from
 * the recorder's EndRun or from the overrun check here.
 */
#include "replay/ReplayPlayback.h"

#include "battle/GameController.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "replay/ReplayRecorder.h"
#include "screens/InGamePanel.h"
#include "screens/MainPanel.h"
#include "screens/RetryPanel.h"

namespace Kelvaran {

void ReplayPlayback::Start(const Replay& replay) {
  replay_ = replay;
  started_ = false;
  finishedFrame_ = 0;
  homeFrames_ = 0;
  nextStrike_ = nextSkill_ = nextSteps_ = 0;
  startFrame_ = false;
  secondChanceGiven_ = false;
  finishedScore_.reset();
  engine::Trace::Event("replay_start", {{"seed", replay.seed}, {"frames", replay.frames}, {"claimed", replay.score}});
}

void ReplayPlayback::Stop() { replay_.reset(); }

// The recorder stamps input with this same number, so input given while time stood still falls due
// under the number it was recorded with.
uint32_t ReplayPlayback::Due() const { return ReplayRecorder::Instance().InputFrame(); }

void ReplayPlayback::BeforeFrame() {
  startFrame_ = false;
  if (!replay_ || finishedScore_) return;
  RuntimeGameobject& registry = RuntimeGameobject::Instance();
  if (!started_) {
    MainPanel* home = registry.mainPanel.get();
    if (!home || !home->gameObject().activeInHierarchy()) {
      homeFrames_ = 0;
      return;
    }
    // The home screen's objects start in the frames after it shows; START is pressed once they have.
    if (++homeFrames_ < kHomeSettleFrames) return;
    started_ = true;
    startFrame_ = true;
    // In the frame's dispatch step, where the player's press on START would have run.
    const bool restart = replay_->restart;
    // The screens are looked up when the call runs, not when it is queued, and restart is copied
    // so the call does not depend on replay_.
    engine::MainThreadDispatcher::Enqueue([restart] {
      RuntimeGameobject& r = RuntimeGameobject::Instance();
      if (MainPanel* panel = r.mainPanel.get()) panel->StartButtonAction();
      if (restart)
        if (GameController* game = r.gameController.get()) game->Restart();
    });
    return;
  }
  const ReplayRecorder& recorder = ReplayRecorder::Instance();
  // Ends a replayed run that does not end by itself: with 3605 recorded frames it is called over
  // at frame 4206.
  if (!recorder.Recording() && recorder.RunFrame() > replay_->frames + kOverrunFrames) {
    const GameController* game = registry.gameController.get();
    Finish(game ? game->Score() : 0);
    return;
  }
  const uint32_t due = Due();
  // Compared with <= so a press whose frame has already passed is still given, one call per entry.
  while (nextSkill_ < replay_->skill.size() && replay_->skill[nextSkill_] <= due) {
    ++nextSkill_;
    engine::MainThreadDispatcher::Enqueue([] {
      if (GameController* game = RuntimeGameobject::Instance().gameController.get()) game->SetRageMode();
    });
  }
  if (!secondChanceGiven_ && replay_->secondChance != Replay::SecondChance::kNone && replay_->secondChanceFrame <= due) {
    // Set on queueing, because the frame condition stays true in every later frame.
    secondChanceGiven_ = true;
    const bool taken = replay_->secondChance == Replay::SecondChance::kTaken;
    engine::MainThreadDispatcher::Enqueue([taken] {
      RuntimeGameobject& r = RuntimeGameobject::Instance();
      if (taken) {
        if (GameController* game = r.gameController.get()) game->Retry();
        return;
      }
      // Declined as the offer's own button does it.
      InGamePanel* panel = r.ingamePanel.get();
      RetryPanel* offer = panel && panel->retryPanel ? panel->retryPanel->GetComponent<RetryPanel>() : nullptr;
      if (offer && offer->gameObject().activeInHierarchy()) offer->BackAction();
    });
  }
}

int ReplayPlayback::StepsOfThisFrame() {
  if (!replay_) return 1;
  const ReplayRecorder& recorder = ReplayRecorder::Instance();
  uint32_t frame = 0;
  if (!startFrame_) {
    // A frame with time stopped is not counted by the recorder, so looking it up would apply the
    // last counted frame's steps again. The starting frame skips this test: its steps are recorded
    // under frame 0, before the run counts as running.
    if (!recorder.Running() || engine::Time::timeScale() == 0.0f) return 1;
    frame = recorder.RunFrame();
  }
  const std::vector<Replay::Steps>& steps = replay_->steps;
  while (nextSteps_ < steps.size() && steps[nextSteps_].frame < frame) ++nextSteps_;
  // A match does not move the cursor on: with 2 steps listed at frame 1204, that frame gives 2
  // however often it is asked, and frame 1205 gives 1.
  return nextSteps_ < steps.size() && steps[nextSteps_].frame == frame ? steps[nextSteps_].steps : 1;
}

void ReplayPlayback::Finish(int score) {
  // The first ending counts; EndRun can still arrive after the overrun check has closed the
  // replay.
  if (finishedScore_) return;
  finishedScore_ = score;
  finishedFrame_ = ReplayRecorder::Instance().InputFrame();
  // Comes last because matched() reads the score and frame stored just above.
  engine::Trace::Event("replay_end", {{"score", score}, {"claimed", replay_ ? replay_->score : 0},
                                      {"frames", finishedFrame_}, {"match", matched()}});
}

bool ReplayPlayback::matched() const {
  return replay_ && finishedScore_ && *finishedScore_ == replay_->score && finishedFrame_ == replay_->frames;
}

}  // namespace Kelvaran
