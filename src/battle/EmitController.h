// The wave emitter: walks the wave pattern and spawns enemies on random sides, each with its spawn
// trace ("lv,type,subtype,n,type=id"). It steps only while its object is active: the battle entry's
// animation event and the battle controller switch it on, the game over switches it off (every field
// is kept, so a second chance continues the walk).
//
// The walk follows a copy of GameCenter's pattern taken at Reset; a pattern that arrives in the middle
// of a run applies from the next restart, so the indices always fit the pattern they index.
#pragma once
#include <vector>

#include "battle/WavePattern.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"

namespace Kelvaran {

class EmitController : public engine::Component {
 public:
  static constexpr int BOMBER_ID = 2;
  static constexpr int EAGLE_ID = 4;
  static constexpr int MINER_ID = 5;
  static constexpr double START_WAVE_TIME = 0.4;
  static constexpr float CYCLE_DELAY = 2.0f;
  static constexpr float MIN_WEIGHT_DELAY = 0.4f;
  // Groups larger than this draw 0..2 extra enemies for the groups that follow.
  static constexpr int EXTRA_COUNT_THRESHOLD = 4;

  // Restarts the walk at level 0 with a fresh side, spacing and ramp.
  void Reset();

  engine::Ref<engine::GameObject> leftPosition, rightPosition;
  engine::Ref<engine::GameObject> leftEaglePosition, rightEaglePosition;
  engine::Ref<engine::GameObject> leftMinerPostion, rightMinerPostion;
  std::vector<const engine::Template*> enemysPrefebs;
  float elapseTime = 0;
  double currentWaveTime = START_WAVE_TIME;
  int currentWaveEnemy = 0;
  int waveLv = 0;
  int waveType = 0;
  int waveSubType = 0;
  int enemyCount = 0;
  int randomazieEnemyCount = 0;
  float weightDelay = 1;
  bool bLeft = true;
  float emitDelay = 0;
  // Enemies spawned since the last Reset; the next spawn's trace id is this plus one.
  int spawnedCount = 0;

  // The pattern being walked.
  const WavePattern& pattern() const { return pattern_; }
  // The fields above as JSON, for the state dump.
  nlohmann::json DumpState() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  const WavePattern::SubType& Current() const;
  void Spawn(const WavePattern::SubType& s);
  // The group is done: move to the next group, level or cycle and set the pause before it.
  void Advance(const WavePattern::SubType& finished);

  WavePattern pattern_;
  bool didReset_ = false;
};

}  // namespace Kelvaran
