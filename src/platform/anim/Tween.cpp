/*
 * Tweens live as records in a pool of slots, and a handle is a slot index plus a generation that
 * stops matching once the record is freed. The factory methods fill a record with getter and
 * setter closures, and the option methods look it up and edit it. StepAll adds the frame's delta
 * to playing top-level records and passes the sum to Goto, which derives the value from that
 * absolute time and runs callbacks. For a sequence, Goto calls itself on the children with times
 * relative to their placement. Callbacks may kill tweens midway, so the generation is checked
 * before a record is touched again.
 */
#include "platform/anim/Tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/anim/TweenPool.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"

namespace engine {
namespace detail {
namespace {
// Clock sums of 1/60 s steps land a hair short of round durations; this still counts as reaching them.
constexpr double kEpsilon = 1e-5;

// Records are held by pointer so that a TweenRecord& stays valid when a callback creates tweens
// and slots grows; Goto keeps such a reference across its callbacks.
struct Pool {
  std::vector<std::unique_ptr<TweenRecord>> slots;  // index 0 is the null handle
  std::vector<uint32_t> freeList;
  std::vector<std::pair<uint32_t, uint32_t>> order;  // creation order: {index, generation}
  size_t live = 0;
  bool stepping = false;
  Pool() { slots.push_back(std::make_unique<TweenRecord>()); }
};
Pool& pool() {
  static Pool p;
  return p;
}

// A reference that was never set has no handle and does not count as dead, so a tween without a
// link is not killed for it.
bool Dead(const Ref<Object>& r) { return r.handle() && !r.get(); }

// The last point stays zero, which brings the scale back to its start. With vibrato 10 and
// duration 0.5 there are 5 points, and fadeOut gives the first four sizes of 4/4, 3/4, 2/4 and 1/4
// of strength. The minimum of two points keeps the divisor n - 1 above zero.
void GenerateShake(TweenRecord& r) {
  const int n = std::max(2, static_cast<int>(static_cast<float>(r.vibrato) * r.duration));
  r.points.assign(static_cast<size_t>(n), Vector3::zero());
  float angle = Random::Looks().Range(0.0f, 360.0f);
  for (int i = 0; i + 1 < n; ++i) {
    if (i > 0) angle = angle - 180.0f + Random::Looks().Range(-r.randomness, r.randomness);
    const float size = r.fadeOut ? r.strength * static_cast<float>(n - 1 - i) / static_cast<float>(n - 1) : r.strength;
    const float rad = angle * Mathf::Deg2Rad;
    r.points[static_cast<size_t>(i)] = {Mathf::Cos(rad) * size, Mathf::Sin(rad) * size, 0};
  }
}

void Apply(TweenRecord& r, float p) {
  if (r.kind == TweenRecord::Kind::Value) {
    r.set(Vector3::LerpUnclamped(r.start, r.end, EaseValue(r.ease, p)));
    return;
  }
  const size_t n = r.points.size();
  const float seg = p * static_cast<float>(n);
  // At p = 1 seg equals n, so the cap holds k at the last point with a fraction of 1. With 5
  // points and p = 0.5, seg is 2.5: halfway from points[1] to points[2].
  const size_t k = std::min(static_cast<size_t>(seg), n - 1);
  const Vector3 prev = k == 0 ? Vector3::zero() : r.points[k - 1];
  r.set(r.start + Vector3::LerpUnclamped(prev, r.points[k], seg - static_cast<float>(k)));
}

// Runs a callback copy: the callback may kill its own tween, which clears the stored one.
bool Fire(uint32_t index, const std::function<void()>& callback) {
  // Free raises the generation, so a different number afterwards means the tween was killed, even
  // if its slot already serves a new one.
  const uint32_t gen = TweenPool::Slot(index).generation;
  if (callback) {
    auto copy = callback;
    copy();
  }
  return TweenPool::Slot(index).generation == gen;
}
}  // namespace

TweenRecord& TweenPool::Slot(uint32_t index) { return *pool().slots[index]; }

TweenRecord* TweenPool::Get(uint32_t index, uint32_t generation) {
  Pool& p = pool();
  if (index == 0 || index >= p.slots.size()) return nullptr;
  TweenRecord& r = *p.slots[index];
  return r.live && r.generation == generation ? &r : nullptr;
}

uint32_t TweenPool::Create(TweenRecord::Kind kind) {
  Pool& p = pool();
  uint32_t index;
  if (!p.freeList.empty()) {
    index = p.freeList.back();
    p.freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(p.slots.size());
    p.slots.push_back(std::make_unique<TweenRecord>());
  }
  TweenRecord& r = *p.slots[index];
  r.live = true;
  r.kind = kind;
  ++p.live;
  p.order.emplace_back(index, r.generation);
  return index;
}

void TweenPool::Free(uint32_t index) {
  Pool& p = pool();
  TweenRecord& r = Slot(index);
  if (!r.live) return;
  // The items are taken out before the reset wipes them, as the children are freed last. The step
  // order keeps its stale entry, which no longer matches the new generation.
  const auto items = std::move(r.items);
  const uint32_t next = r.generation + 1;
  r = TweenRecord{};
  r.generation = next;
  p.freeList.push_back(index);
  --p.live;
  for (const auto& item : items)
    if (item.index && Get(item.index, item.generation)) Free(item.index);
}

bool TweenPool::TargetsDead(const TweenRecord& r) {
  if (Dead(r.target) || Dead(r.link)) return true;
  for (const auto& item : r.items)
    if (const TweenRecord* c = item.index ? Get(item.index, item.generation) : nullptr; c && TargetsDead(*c))
      return true;
  return false;
}

// Time is absolute, so a long step lands on the same value as many short ones. After false the
// record may belong to another tween and must not be used.
bool TweenPool::Goto(uint32_t index, double t) {
  TweenRecord& r = Slot(index);
  if (r.complete) return true;
  const uint32_t gen = r.generation;
  if (r.kind != TweenRecord::Kind::Sequence) {
    if (t < r.delay) return true;
    if (!r.captured) {
      r.start = r.get();
      r.captured = true;
    }
    // The points survive Rewind, so a restarted shake repeats the same offsets.
    if (r.kind == TweenRecord::Kind::Shake && r.points.empty()) GenerateShake(r);
    const bool done = t >= r.Total() - kEpsilon;
    Apply(r, done || r.duration <= 0 ? 1.0f : static_cast<float>((t - r.delay) / r.duration));
    if (!done) return true;
    // Set before the callback runs, so that a Restart from inside it can clear the flag again.
    r.complete = true;
    return Fire(index, r.onComplete);
  }
  const double local = t - r.delay;
  if (local < 0) return true;
  for (size_t i = 0; i < r.items.size(); ++i) {
    TweenRecord::Item& item = r.items[i];
    if (local < item.at - kEpsilon) continue;
    if (!item.index) {
      if (item.done) continue;
      item.done = true;
      if (!Fire(index, item.callback)) return false;
    } else if (Get(item.index, item.generation)) {
      // The child's own result is not needed: a killed child merely fails Get next time. What
      // matters is whether its callback killed this sequence, which would have emptied r.items
      // under the loop.
      Goto(item.index, local - item.at);
      if (r.generation != gen) return false;
    }
  }
  if (local < r.length - kEpsilon) return true;
  r.complete = true;
  return Fire(index, r.onComplete);
}

// captured stays set, so the replay starts from the value of the first play instead of reading the
// target again.
void TweenPool::Rewind(uint32_t index) {
  TweenRecord& r = Slot(index);
  r.elapsed = 0;
  r.complete = false;
  if (r.kind == TweenRecord::Kind::Sequence) {
    // Backwards, so that when several tweens share a target the earliest start value is the one left.
    for (auto it = r.items.rbegin(); it != r.items.rend(); ++it) {
      it->done = false;
      if (it->index && Get(it->index, it->generation)) Rewind(it->index);
    }
  } else if (r.captured) {
    r.set(r.start);
  }
}

}  // namespace detail

using detail::TweenPool;
using detail::TweenRecord;

namespace {
Tween MakeValue(Object& target, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to,
                float duration, TweenRecord::Kind kind = TweenRecord::Kind::Value) {
  const uint32_t index = TweenPool::Create(kind);
  TweenRecord& r = TweenPool::Slot(index);
  r.target = &target;
  r.get = std::move(get);
  r.set = std::move(set);
  r.end = to;
  r.duration = std::max(0.0f, duration);
  // Tween's constructor is protected; this local subclass reaches it, and the return slices it
  // back to a plain Tween.
  struct Access : Tween {
    Access(uint32_t i, uint32_t g) : Tween(i, g) {}
  };
  return Access(index, r.generation);
}
}  // namespace

Tween Tween::Move(Transform& t, Vector3 to, float duration) {
  return MakeValue(t, [&t] { return t.position(); }, [&t](Vector3 v) { t.SetPosition(v); }, to, duration);
}

Tween Tween::MoveLocal(Transform& t, Vector3 to, float duration) {
  return MakeValue(t, [&t] { return t.localPosition(); }, [&t](Vector3 v) { t.SetLocalPosition(v); }, to,
                   duration);
}

Tween Tween::MoveLocalY(Transform& t, float y, float duration) {
  // The height travels in the x component. The setter reads the position afresh each time, so x
  // and z changes made by others are kept.
  return MakeValue(
      t, [&t] { return Vector3{t.localPosition().y, 0, 0}; },
      [&t](Vector3 v) {
        Vector3 p = t.localPosition();
        p.y = v.x;
        t.SetLocalPosition(p);
      },
      {y, 0, 0}, duration);
}

Tween Tween::Scale(Transform& t, Vector3 to, float duration) {
  return MakeValue(t, [&t] { return t.localScale(); }, [&t](Vector3 v) { t.SetLocalScale(v); }, to, duration);
}

Tween Tween::ShakeScale(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  Tween tw = MakeValue(t, [&t] { return t.localScale(); }, [&t](Vector3 v) { t.SetLocalScale(v); }, {}, duration,
                       TweenRecord::Kind::Shake);
  TweenRecord& r = TweenPool::Slot(tw.index_);
  r.strength = strength;
  r.vibrato = std::max(1, vibrato);
  // At 0 each offset points exactly opposite the previous one; at 180 it may point in any
  // direction.
  r.randomness = Mathf::Clamp(randomness, 0.0f, 180.0f);
  r.fadeOut = fadeOut;
  return tw;
}

Tween Tween::Fade(ui::CanvasGroup& g, float to, float duration) {
  return MakeValue(g, [&g] { return Vector3{g.alpha(), 0, 0}; }, [&g](Vector3 v) { g.SetAlpha(v.x); },
                   {to, 0, 0}, duration);
}

Tween Tween::To(Object& owner, std::function<float()> getter, std::function<void(float)> setter, float to,
                float duration) {
  return MakeValue(
      owner, [g = std::move(getter)] { return Vector3{g(), 0, 0}; },
      [s = std::move(setter)](Vector3 v) { s(v.x); }, {to, 0, 0}, duration);
}

Tween& Tween::SetEase(Ease ease) {
  if (auto* r = TweenPool::Get(index_, generation_)) r->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (auto* r = TweenPool::Get(index_, generation_)) r->delay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  if (auto* r = TweenPool::Get(index_, generation_)) r->unscaled = unscaledTime;
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  if (auto* r = TweenPool::Get(index_, generation_)) r->autoKill = autoKill;
  return *this;
}

Tween& Tween::SetLink(Object& owner) {
  if (auto* r = TweenPool::Get(index_, generation_)) r->link = &owner;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (auto* r = TweenPool::Get(index_, generation_)) r->onComplete = std::move(callback);
  return *this;
}

Tween& Tween::From(Vector3 value) {
  auto* r = TweenPool::Get(index_, generation_);
  if (!r || r->kind != TweenRecord::Kind::Value) return *this;
  r->start = value;
  // Keeps Goto from replacing the given value with the target's current one when the delay has
  // passed.
  r->captured = true;
  r->set(value);
  return *this;
}

Tween& Tween::From(float value) { return From(Vector3{value, 0, 0}); }

void Tween::Restart() {
  auto* r = TweenPool::Get(index_, generation_);
  // Rewinding calls the setters, which hold plain references to the target, so it must still
  // exist.
  if (!r || TweenPool::TargetsDead(*r)) return;
  TweenPool::Rewind(index_);
}

void Tween::Kill(bool complete) {
  auto* r = TweenPool::Get(index_, generation_);
  if (!r) return;
  if (complete && !TweenPool::TargetsDead(*r)) {
    // The extra second puts the time clearly past the end: delay 0.5 and duration 2 give 3.5. An
    // already completed tween does not call OnComplete twice. On false a callback has freed the
    // slot, and freeing it again could kill a newer tween there.
    if (!TweenPool::Goto(index_, r->Total() + 1.0)) return;
  }
  TweenPool::Free(index_);
}

bool Tween::IsPlaying() const {
  const auto* r = TweenPool::Get(index_, generation_);
  return r && !r->complete;
}

bool Tween::IsActive() const { return TweenPool::Get(index_, generation_) != nullptr; }

float Tween::Duration() const {
  const auto* r = TweenPool::Get(index_, generation_);
  return r ? static_cast<float>(r->Total()) : 0.0f;
}

void Tween::StepAll() {
  detail::Pool& p = detail::pool();
  p.stepping = true;
  const size_t n = p.order.size();
  for (size_t i = 0; i < n; ++i) {
    // The pair is copied because a callback that creates a tween can reallocate order.
    const auto [index, gen] = p.order[i];
    TweenRecord* r = TweenPool::Get(index, gen);
    if (!r || r->parent || r->complete) continue;
    if (TweenPool::TargetsDead(*r)) {
      TweenPool::Free(index);
      continue;
    }
    r->started = true;
    r->elapsed += r->unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (!TweenPool::Goto(index, r->elapsed)) continue;
    // A callback that called Restart has cleared complete, so the tween plays on.
    if (r->complete && r->autoKill) TweenPool::Free(index);
  }
  p.stepping = false;
  // Drops killed tweens and those now driven by a sequence; completed ones kept for Restart keep
  // their place.
  std::erase_if(p.order, [](const std::pair<uint32_t, uint32_t>& e) {
    const TweenRecord* r = TweenPool::Get(e.first, e.second);
    return !r || r->parent;
  });
}

void Tween::KillAll() {
  detail::Pool& p = detail::pool();
  for (uint32_t i = 1; i < p.slots.size(); ++i)
    if (p.slots[i]->live) TweenPool::Free(i);
  // During a step StepAll is still indexing order, so the dead entries are left for its own
  // cleanup.
  if (!p.stepping) p.order.clear();
}

size_t Tween::ActiveCount() { return detail::pool().live; }

}  // namespace engine
