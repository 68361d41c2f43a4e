/*
 * Paces and spawns enemies from a pattern of levels, where a level offers several types and a type
 * is a run of groups. Reset copies the pattern and puts the cursor (waveLv, waveType, waveSubType)
 * at its start. Update first counts down emitDelay, then waits out the spacing, and calls Spawn
 * while the current group has enemies left or Advance once it is full. Reset has to come before
 * the first Update, because the cursor indexes the pattern unchecked.
 */
#include "battle/EmitController.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "battle/AIBase.h"
#include "battle/GameCenter.h"
#include "battle/Hero.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace Kelvaran {
namespace {

// Range excludes its upper bound, so this draws 0 or 1, and 0 means left.
bool DrawLeft() { return engine::Random::Range(0, 2) == 0; }

// An unset spawn point yields the world origin, so the enemy still appears.
engine::Vector3 PositionOf(const engine::Ref<engine::GameObject>& point) {
  return point ? point->transform().position() : engine::Vector3::zero();
}

}  // namespace

void EmitController::Awake() { RuntimeGameobject::Instance().emitController = this; }

void EmitController::Start() {
  // A restart that switched the emitter on for the first time has already reset it.
  if (!didReset_) Reset();
}

void EmitController::Reset() {
  didReset_ = true;
  std::vector<WavePattern::Problem> problems;
  if (auto parsed = WavePattern::Parse(GameCenter::Instance().wavePattern, WavePattern::KIND_COUNT, &problems)) {
    pattern_ = std::move(*parsed);
  } else {
    // GameCenter validates what it accepts; only a direct write of wavePattern gets here.
    engine::Debug::LogError("wave pattern in GameCenter is invalid (" + WavePattern::Describe(problems) +
                            "); walking the fallback pattern");
    // The result is dereferenced without a check, so the fallback pattern has to parse.
    pattern_ = *WavePattern::Parse(GameCenter::FallbackPattern());
  }
  bLeft = DrawLeft();
  randomazieEnemyCount = 0;
  weightDelay = 1;
  // bLeft is already the side of the first spawn, so the hero starts out turned by the same draw.
  if (Hero* hero = RuntimeGameobject::Instance().hero.get()) hero->bLeftDirection = bLeft;
  waveLv = 0;
  waveSubType = 0;
  enemyCount = 0;
  waveType = engine::Random::Range(0, static_cast<int>(pattern_.levels[0].size()));
  currentWaveTime = START_WAVE_TIME;
  currentWaveEnemy = 0;
  elapseTime = 0;
  emitDelay = 0;
  spawnedCount = 0;
}

const WavePattern::SubType& EmitController::Current() const {
  return pattern_.levels[static_cast<size_t>(waveLv)][static_cast<size_t>(waveType)][static_cast<size_t>(waveSubType)];
}

void EmitController::Update() {
  // The frame that uses up the pause also returns here, so elapseTime starts counting on the frame
  // after.
  if (emitDelay > 0) {
    emitDelay -= engine::Time::deltaTime();
    return;
  }
  elapseTime += engine::Time::deltaTime();
  // weightDelay scales the spacing: a term of 0.5 at weight 0.8 fires once more than about 0.4
  // seconds have passed. A currentWaveTime of 0 fires on the first step with time on it.
  if (!(currentWaveTime * static_cast<double>(weightDelay) < static_cast<double>(elapseTime))) return;
  elapseTime = 0;
  const WavePattern::SubType s = Current();
  // A count of 5 with 2 extras spawns seven enemies; the step after the seventh spawns nothing and
  // advances. The last enemy's term therefore passes before the pause between groups begins.
  if (enemyCount < s.count + randomazieEnemyCount) {
    Spawn(s);
  } else {
    enemyCount = 0;
    Advance(s);
  }
}

void EmitController::Spawn(const WavePattern::SubType& s) {
  currentWaveEnemy = s.id;
  currentWaveTime = s.term;
  // An id outside the template list gives null here instead of reading past its end.
  const engine::Template* tmpl =
      s.id >= 0 && static_cast<size_t>(s.id) < enemysPrefebs.size() ? enemysPrefebs[static_cast<size_t>(s.id)] : nullptr;
  const bool isMiner = s.id == MINER_ID, isEagle = s.id == EAGLE_ID;
  const auto& leftPoint = isMiner ? leftMinerPostion : isEagle ? leftEaglePosition : leftPosition;
  const auto& rightPoint = isMiner ? rightMinerPostion : isEagle ? rightEaglePosition : rightPosition;
  const std::string trace = std::to_string(waveLv) + "," + std::to_string(waveType) + "," +
                            std::to_string(waveSubType) + "," + std::to_string(enemyCount) +
                            ",type=" + std::to_string(s.id);
  const bool side = bLeft;
  if (tmpl) {
    // Templates face right; those from the right are mirrored by a half turn about the vertical axis.
    engine::GameObject& enemy =
        engine::Instantiate(*tmpl, PositionOf(side ? leftPoint : rightPoint),
                            side ? engine::Quaternion::identity() : engine::Quaternion::Euler(0, 180, 0));
    // Rises only when an enemy is really created, unlike enemyCount, which also counts a missing
    // template so that the group can finish.
    const int id = ++spawnedCount;
    if (AIBase* ai = enemy.GetComponentInChildren<AIBase>()) {
      ai->left = side;
      ai->emitSequenceLog = trace;
      ai->kind = s.id;
      ai->traceId = id;
    }
    if (engine::Trace::IsOpen())
      engine::Trace::Event("spawn", {{"trace", trace}, {"id", id}, {"kind", s.id}, {"side", side ? "left" : "right"}});
  } else {
    // Counted all the same, so a scene without this template still walks on.
    engine::Debug::LogWarning("emitter has no template for enemy id " + std::to_string(s.id));
  }
  enemyCount += 1;
  // Drawn after the spawn, so between steps bLeft names the side of the next enemy.
  bLeft = DrawLeft();
}

// Tries the next group of the type, then a random type of the next level, then a new cycle from
// level 0. The cursor must move before Current is read again, as the pause mixes the finished
// group's postDelay with the next group's preDelay and term.
void EmitController::Advance(const WavePattern::SubType& finished) {
  const GameCenter& center = GameCenter::Instance();
  const auto& level = pattern_.levels[static_cast<size_t>(waveLv)];
  const auto& type = level[static_cast<size_t>(waveType)];
  if (static_cast<size_t>(waveSubType) + 1 < type.size()) {
    // With delayChangeSubType 1, postDelay 0.5, next preDelay 0.2 and next term 0.6 the pause
    // comes to 2.3 seconds. weightDelay does not shorten it.
    emitDelay = center.delayChangeSubType;
    if (finished.id == BOMBER_ID) emitDelay += center.delayBomber;
    const double post = finished.postDelay;
    waveSubType += 1;
    const WavePattern::SubType& next = Current();
    // The new group's own term is part of the pause, and its first enemy comes right after it.
    emitDelay = static_cast<float>(((next.preDelay + emitDelay) + post) + next.term);
    currentWaveTime = 0;
  } else if (static_cast<size_t>(waveLv) + 1 < pattern_.levels.size()) {
    emitDelay = center.delayChangeLV;
    if (finished.id == BOMBER_ID) emitDelay += center.delayBomber;
    const double post = finished.postDelay;
    waveLv += 1;
    // waveLv has already moved on, so the draw is bounded by the new level's number of types.
    waveType = engine::Random::Range(0, static_cast<int>(pattern_.levels[static_cast<size_t>(waveLv)].size()));
    waveSubType = 0;
    const WavePattern::SubType& next = Current();
    currentWaveTime = 0;
    emitDelay = static_cast<float>(((next.preDelay + emitDelay) + post) + next.term);
  } else {
    // A new cycle: shorter spacing, a fixed pause, and the last group's term still in force.
    weightDelay = std::max(weightDelay - center.waveDelayWeight, MIN_WEIGHT_DELAY);
    // Replaces the sum used above: neither postDelay nor delayBomber counts here. With an old term
    // of 0.5 and a new weight of 0.8, the first enemy comes about 2 + 0.4 seconds later.
    emitDelay = CYCLE_DELAY;
    waveLv = 0;
    waveType = engine::Random::Range(0, static_cast<int>(pattern_.levels[0].size()));
    waveSubType = 0;
  }
  // Extras are drawn only here and stay until the next large group draws again.
  if (Current().count > EXTRA_COUNT_THRESHOLD) randomazieEnemyCount = engine::Random::Range(0, 3);
}

nlohmann::json EmitController::DumpState() const {
  return {{"active", gameObject().activeInHierarchy()},
          {"elapseTime", elapseTime},
          {"currentWaveTime", currentWaveTime},
          {"currentWaveEnemy", currentWaveEnemy},
          {"waveLv", waveLv},
          {"waveType", waveType},
          {"waveSubType", waveSubType},
          {"enemyCount", enemyCount},
          {"randomazieEnemyCount", randomazieEnemyCount},
          {"weightDelay", weightDelay},
          {"bLeft", bLeft},
          {"emitDelay", emitDelay},
          {"spawnedCount", spawnedCount},
          {"levels", pattern_.levels.size()}};
}

}  // namespace Kelvaran
