// Tweens: timed changes of position, scale, alpha or any float, alone or in a Sequence.
//
//   Tween::MoveLocal(t, {0, 100, 0}, 1.0f).SetEase(Ease::OutBack).SetUpdate(true).OnComplete([] { ... });
//
// A Tween is a small handle to a tween kept by the service; copies refer to the same tween and a handle
// whose tween has been killed turns every operation into a no-op. A tween starts at once: it advances in
// the tween step of every frame (game time, or real time with SetUpdate(true)), and takes its start value
// when its delay has passed, unless From gave one. When it completes it calls OnComplete and is killed,
// unless SetAutoKill(false) keeps it for Restart. A tween dies silently with its target (and with the
// object given to SetLink): once that is destroyed it is killed without completing. Set every option
// before appending a tween to a Sequence. The default ease is OutQuad.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/anim/Ease.h"
#include "platform/core/Math.h"

namespace engine {

class Object;
class Transform;
namespace ui {
class CanvasGroup;
}

class Tween {
 public:
  Tween() = default;  // refers to no tween

  // World position of target to `to`.
  static Tween Move(Transform& target, Vector3 to, float duration);
  static Tween MoveLocal(Transform& target, Vector3 to, float duration);
  static Tween MoveLocalY(Transform& target, float y, float duration);
  static Tween Scale(Transform& target, Vector3 to, float duration);
  // Shakes the local x and y scale around its value at the start, then returns to it: about
  // vibrato × duration random offsets of size strength, each turned from the opposite of the previous
  // one by at most `randomness` degrees, shrinking to nothing when fadeOut. Offsets come from
  // engine::Random; the ease is not used.
  static Tween ShakeScale(Transform& target, float duration, float strength = 1.0f, int vibrato = 10,
                          float randomness = 90.0f, bool fadeOut = true);
  // CanvasGroup alpha to `to`.
  static Tween Fade(ui::CanvasGroup& target, float to, float duration);
  // Any float: getter gives the start value, setter receives each value. owner is the target whose
  // destruction kills the tween; the getter and setter must stay valid while it lives.
  static Tween To(Object& owner, std::function<float()> getter, std::function<void(float)> setter, float to,
                  float duration);

  Tween& SetEase(Ease ease);
  // Seconds before the tween starts; Restart replays the delay.
  Tween& SetDelay(float seconds);
  // true: real (unscaled) time, so it runs at time scale 0. In a Sequence the sequence's clock rules.
  Tween& SetUpdate(bool unscaledTime);
  Tween& SetAutoKill(bool autoKill);
  // Also dies when owner is destroyed.
  Tween& SetLink(Object& owner);
  Tween& OnComplete(std::function<void()> callback);
  // Start value, applied at once (for position, scale and alpha tweens; x for the float ones).
  Tween& From(Vector3 value);
  Tween& From(float value);

  // Back to its start (start values re-applied) and playing from the beginning, delay included.
  void Restart();
  // Kills the tween; with complete, first jumps to its end (values, callbacks, OnComplete).
  void Kill(bool complete = false);
  // Alive, not completed (a delay counts as playing).
  bool IsPlaying() const;
  // Not killed (a completed tween kept with SetAutoKill(false) is active).
  bool IsActive() const;
  // Delay plus duration, in seconds.
  float Duration() const;

  // The tween step of the frame loop: advances every top-level tween once, in creation order. Tweens
  // created during the step wait for the next one.
  static void StepAll();
  // Kills every tween without completing it (test fixtures, Engine::Reset).
  static void KillAll();
  static size_t ActiveCount();

 protected:
  Tween(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}
  static uint32_t IndexOf(const Tween& t) { return t.index_; }
  static uint32_t GenerationOf(const Tween& t) { return t.generation_; }
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
