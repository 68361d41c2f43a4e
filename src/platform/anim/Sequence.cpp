/*
 * Lays out child tweens, gaps and callbacks by start time in the sequence's pool record, which
 * TweenPool::Goto later plays. Append, Join and Insert all go through Place, which checks the
 * tween and makes the sequence its parent, so StepAll stops stepping it by itself. On a dead
 * handle these calls do nothing.
 */
#include "platform/anim/Sequence.h"

#include <algorithm>

#include "platform/anim/TweenPool.h"
#include "platform/core/Debug.h"

namespace engine {

using detail::TweenPool;
using detail::TweenRecord;

Sequence Sequence::Create() {
  const uint32_t index = TweenPool::Create(TweenRecord::Kind::Sequence);
  return Sequence(index, TweenPool::Slot(index).generation);
}

Sequence& Sequence::Place(double at, Tween tween) {
  TweenRecord* seq = TweenPool::Get(index_, generation_);
  if (!seq) return *this;
  const uint32_t childIndex = IndexOf(tween);
  const uint32_t childGeneration = GenerationOf(tween);
  TweenRecord* c = TweenPool::Get(childIndex, childGeneration);
  if (seq->started) {
    Debug::LogError("a sequence cannot take tweens after it has started; build it completely first");
    return *this;
  }
  bool cycle = childIndex == index_;
  // Walks up the enclosing sequences: if A is already inside B, placing B into A is refused, as
  // Goto would otherwise recurse forever.
  for (uint32_t up = seq->parent; up && !cycle; up = TweenPool::Slot(up).parent) cycle = up == childIndex;
  if (!c || c->parent || c->started || cycle) {
    Debug::LogError("a sequence can only take a live tween that has not started and is in no other sequence");
    return *this;
  }
  c->parent = index_;
  seq->items.push_back({childIndex, childGeneration, {}, at, false});
  // Insert sets this too, so a Join after Insert(3, ...) also starts at 3.
  seq->lastAt = at;
  // Total() is read once, so a child's delay must be set before it is placed.
  seq->length = std::max(seq->length, at + c->Total());
  return *this;
}

Sequence& Sequence::Append(Tween tween) {
  const TweenRecord* seq = TweenPool::Get(index_, generation_);
  return seq ? Place(seq->length, tween) : *this;
}

Sequence& Sequence::Join(Tween tween) {
  const TweenRecord* seq = TweenPool::Get(index_, generation_);
  return seq ? Place(seq->lastAt, tween) : *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) { return Place(std::max(0.0f, atSeconds), tween); }

Sequence& Sequence::AppendInterval(float seconds) {
  if (TweenRecord* seq = TweenPool::Get(index_, generation_); seq && !seq->started)
    seq->length += std::max(0.0f, seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  // Index 0 marks a callback. It takes no time, so a tween appended next starts at the same
  // instant.
  if (TweenRecord* seq = TweenPool::Get(index_, generation_); seq && !seq->started)
    seq->items.push_back({0, 0, std::move(callback), seq->length, false});
  return *this;
}

}  // namespace engine
