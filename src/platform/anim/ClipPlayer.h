// ClipPlayer: plays one AnimationClip on an object for the Animator and the legacy Animation. It keeps
// the clip time, binds track paths to objects, applies the pose and raises the events the time passes.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Ref.h"

namespace engine {

class Transform;

class ClipPlayer {
 public:
  // Times within this of an event count as reaching it, so steps of 1/60 s that add up to an event's
  // time in floating point still raise it in that step.
  static constexpr double kTimeEpsilon = 1e-5;

  // Starts clip at `time` clip seconds; the first Advance includes that instant, so events at the
  // start time fire. That first Advance also binds the track paths (cached per clip, re-resolved where a
  // target is missing), so a hierarchy built after Start is still found.
  void Start(const AnimationClip* clip, double time);
  void Stop() {
    ++generation_;
    clip_ = nullptr;
  }
  const AnimationClip* clip() const { return clip_; }
  // Clip seconds since the start; it keeps growing past the end, and across the loops of a looping clip.
  double time() const { return time_; }
  // Forgets cached bindings (the clips they point at are going away).
  void ClearBindings() {
    Stop();
    cache_.clear();
  }

  struct Result {
    bool ended = false;   // a non-looping clip reached its end in this step
    double overflow = 0;  // clip seconds beyond the end when ended
    bool stopped = false; // an event handler restarted or stopped the player, or disabled its owner
  };
  // Advances by delta clip seconds: applies the pose at the new time, then raises the passed events in
  // time order (once per pass of a looping clip) on every component of owner's object not being
  // destroyed, in component order.
  Result Advance(double delta, Component& owner);

 private:
  enum class Target { None, SpriteRenderer, Image, Graphic, CanvasGroup };
  struct Binding {
    Ref<Transform> transform;
    Ref<Component> component;
    Target target = Target::None;
    // Every key holds the same value, so any time samples the first; no search.
    bool constant = false;
    // Where the last sample found the first key after its time: a frame's step stays in that segment
    // or moves one on, so the next sample rarely searches.
    size_t next = 0;
    // A rotation track's last angle and the rotation it gave: a pose that holds its angle (most keys
    // hold or repeat) finds the transform already there and skips the trigonometry.
    bool posed = false;
    float angle = 0;
    Quaternion rotation;
  };
  struct Cached {
    const AnimationClip* clip;
    std::vector<Binding> bindings;
    bool warned = false;  // missing paths reported once
  };
  void Bind(Component& owner);
  void ApplyPose(double clipTime);
  // False once owner is no longer active and enabled (a handler disabled or destroyed it).
  static bool Raise(Component& owner, const AnimationEvent& ev);

  const AnimationClip* clip_ = nullptr;
  size_t cacheIndex_ = 0;
  std::vector<Cached> cache_;
  double time_ = 0;
  bool fresh_ = false;
  unsigned generation_ = 0;
};

}  // namespace engine
