// Sequence: tweens, intervals and callbacks laid out on one timeline and played as one tween.
//
//   Sequence s = Sequence::Create();
//   s.Append(Tween::MoveLocalY(t, 100, 1)).AppendInterval(1).AppendCallback([go] { go->SetActive(false); });
//   s.SetUpdate(true).SetAutoKill(false);   // real time, kept for Restart
//
// Appended tweens leave the tween step and play on the sequence's clock; their own OnComplete still runs
// when each ends. A sequence dies silently when its link (SetLink) or any appended tween's target is
// destroyed. Build it completely before its first step; appending afterwards is an error.
#pragma once
#include <functional>

#include "platform/anim/Tween.h"

namespace engine {

class Sequence : public Tween {
 public:
  Sequence() = default;
  static Sequence Create();

  // After everything appended so far.
  Sequence& Append(Tween tween);
  // Together with the last appended tween (same start).
  Sequence& Join(Tween tween);
  // At a fixed time from the sequence's start.
  Sequence& Insert(float atSeconds, Tween tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);

  // The options of Tween, returning the sequence for chaining.
  Sequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
  Sequence& SetUpdate(bool unscaledTime) { Tween::SetUpdate(unscaledTime); return *this; }
  Sequence& SetAutoKill(bool autoKill) { Tween::SetAutoKill(autoKill); return *this; }
  Sequence& SetLink(Object& owner) { Tween::SetLink(owner); return *this; }
  Sequence& OnComplete(std::function<void()> callback) { Tween::OnComplete(std::move(callback)); return *this; }

 private:
  using Tween::Tween;
  Sequence& Place(double at, Tween tween);
};

}  // namespace engine
