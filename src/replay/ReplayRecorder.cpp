#include "replay/ReplayRecorder.h"

#include <bit>

#include "battle/GameCenter.h"
#include "costumes/ItemManager.h"
#include "data/GameProperty.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "replay/ReplayFolder.h"
#include "replay/ReplayPlayback.h"

namespace Kelvaran {

void ReplayRecorder::BeforeFrame(int steps) {
  moving_ = engine::Time::timeScale() != 0.0f;
  steps_ = steps;
  if (running_ && moving_ && runFrame_ < Replay::kMaxFrames) {
    ++runFrame_;
    if (recording_ && steps != 1 && current_.steps.size() < Replay::kMaxInputs) current_.steps.push_back({runFrame_, steps});
  }
  ReplayPlayback::Instance().BeforeFrame();
}

uint32_t ReplayRecorder::InputFrame() const { return moving_ ? runFrame_ : runFrame_ + 1; }

void ReplayRecorder::BeginRun(bool restart) {
  ReplayPlayback& playback = ReplayPlayback::Instance();
  running_ = true;
  recording_ = !playback.Active();
  runFrame_ = 0;
  if (!recording_) {
    const Replay& r = playback.replay();
    engine::Random::InitState(r.seed);
    GameCenter::Instance().rageScore = std::bit_cast<float>(r.carriedRageBits);
    return;
  }
  // The run's own seed, drawn from the session's generator: a run is then decided by its seed and its
  // input alone, whatever the screens drew before it.
  current_ = Replay{};
  current_.restart = restart;
  current_.seed = engine::Random::NextBits() >> 11;  // 53 bits: a JSON number holds it exactly
  engine::Random::InitState(current_.seed);
  GameProperty& profile = GameProperty::Instance();
  current_.costume = profile.GetCostumeID();
  current_.upgrades = {profile.GetUpgradeAttackSpeed(), profile.GetUpgradeDex(), profile.GetUpgradeRage()};
  current_.carriedRageBits = std::bit_cast<uint32_t>(GameCenter::Instance().rageScore);
  current_.skillFiredBefore = ItemManager::Instance().ContainUsedSkillCode(current_.costume);
  wavePattern_ = GameCenter::Instance().wavePattern.dump();
  // The frame the run starts in runs on after the start with its own steps.
  if (moving_ && steps_ != 1) current_.steps.push_back({0, steps_});
}

void ReplayRecorder::Push(std::vector<uint32_t>& list) {
  if (recording_ && list.size() < Replay::kMaxInputs) list.push_back(InputFrame());
}

void ReplayRecorder::Strike(bool left) {
  if (recording_ && current_.strikes.size() < Replay::kMaxInputs) current_.strikes.push_back({InputFrame(), left});
}

void ReplayRecorder::SkillPress() { Push(current_.skill); }

void ReplayRecorder::SecondChanceTaken() {
  if (!recording_) return;
  current_.secondChance = Replay::SecondChance::kTaken;
  current_.secondChanceFrame = InputFrame();
}

void ReplayRecorder::SecondChanceDeclined() {
  if (!recording_) return;
  current_.secondChance = Replay::SecondChance::kDeclined;
  current_.secondChanceFrame = InputFrame();
}

void ReplayRecorder::EndRun(int score) {
  if (!running_) return;
  running_ = false;
  if (!recording_) {
    ReplayPlayback::Instance().Finish(score);
    return;
  }
  recording_ = false;
  current_.frames = std::max<uint32_t>(1, InputFrame());
  // Hashed at the first run's end, where the frame's length no longer matters to a player.
  current_.dataVersion = Replay::DataVersion(wavePattern_);
  current_.score = score;
  ReplayFolder::Keep(current_);
}

}  // namespace Kelvaran
