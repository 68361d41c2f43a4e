// The tween service's records. Internal to Tween.cpp and Sequence.cpp.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/anim/Ease.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine::detail {

struct TweenRecord {
  enum class Kind { Value, Shake, Sequence };
  struct Item {
    uint32_t index = 0;  // a child tween, or 0 for a callback
    uint32_t generation = 0;
    std::function<void()> callback;
    double at = 0;
    bool done = false;
  };

  uint32_t generation = 1;
  bool live = false;
  Kind kind = Kind::Value;
  Ref<Object> target;  // the tween dies with these once they are set
  Ref<Object> link;

  std::function<Vector3()> get;
  std::function<void(Vector3)> set;
  Vector3 start, end;
  bool captured = false;  // start value taken (or given by From)

  float strength = 1, randomness = 90;  // shake
  int vibrato = 10;
  bool fadeOut = true;
  std::vector<Vector3> points;

  float delay = 0, duration = 0;
  Ease ease = Ease::OutQuad;
  bool unscaled = false, autoKill = true;
  double elapsed = 0;
  bool complete = false;
  bool started = false;  // stepped at least once: a sequence is then closed to appends
  std::function<void()> onComplete;
  uint32_t parent = 0;

  std::vector<Item> items;  // sequence, in placement order
  double length = 0;        // sequence timeline length
  double lastAt = 0;        // start of the last appended item, for Join

  double Total() const { return delay + (kind == Kind::Sequence ? length : duration); }
};

class TweenPool {
 public:
  static TweenRecord* Get(uint32_t index, uint32_t generation);
  static TweenRecord& Slot(uint32_t index);
  // A fresh live record at the end of the step order.
  static uint32_t Create(TweenRecord::Kind kind);
  // Kills a record and, for a sequence, its children; handles to them turn null.
  static void Free(uint32_t index);
  // Plays rec to `t` seconds from its start (delay included); returns false if a callback killed it.
  static bool Goto(uint32_t index, double t);
  static void Rewind(uint32_t index);
  static bool TargetsDead(const TweenRecord& rec);
};

}  // namespace engine::detail
