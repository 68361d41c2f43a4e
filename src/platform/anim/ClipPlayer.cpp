/*
 * Plays one clip at a time for an owner component: it poses the objects the tracks name, then
 * raises the events the step passed. Start only records the clip and its time; the first Advance
 * after it binds tracks to objects. Bindings are cached by clip address, so the owner must clear
 * them before that address can belong to another clip. Handlers may call Start in the middle of a
 * step; that changes generation_, which Advance compares to drop the rest of the step.
 */
#include "platform/anim/ClipPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

namespace engine {
namespace {
// Loop passes whose events one step raises at most; only a clip far shorter than a frame reaches it.
constexpr int64_t kMaxPassesPerStep = 64;

// Compares bytes, so 0 and -0 differ although == calls them equal. T must have no padding, whose
// bytes could differ between equal values.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T>
Color WithAlpha(T& c, float a) {
  Color col = c.color();
  col.a = a;
  return col;
}

bool NegativeZero(float v) { return v == 0 && std::signbit(v); }

// A blend of two equal keys gives their value back, but for -0, which comes out as +0: such a track
// is sampled as any other.
bool HoldsOneValue(const AnimationTrack& track) {
  const TrackKey& first = track.keys.front();
  if (NegativeZero(first.value.x) || NegativeZero(first.value.y)) return false;
  return std::all_of(track.keys.begin(), track.keys.end(), [&](const TrackKey& k) {
    return SameBits(k.value.x, first.value.x) && SameBits(k.value.y, first.value.y) && k.text == first.text;
  });
}

// The index of the first key after t, as std::upper_bound finds it, looked for first at `hint` and
// the key after it.
size_t NextKey(const std::vector<TrackKey>& keys, float t, size_t hint) {
  const size_t n = keys.size();
  // True when key i - 1 is at or before t and key i is later. With key times 0, 0.25, 0.25, 1 and
  // t = 0.25 only 3 fits, so the later of two equal keys takes effect.
  auto fits = [&](size_t i) { return (i == 0 || !(t < keys[i - 1].time)) && (i == n || t < keys[i].time); };
  if (hint <= n && fits(hint)) return hint;
  // Forward play usually crosses at most one key per step; a loop's wrap or a long step falls
  // through to the binary search.
  if (hint < n && fits(hint + 1)) return hint + 1;
  return static_cast<size_t>(
      std::upper_bound(keys.begin(), keys.end(), t, [](float v, const TrackKey& k) { return v < k.time; }) -
      keys.begin());
}

// std::fmod(x, y), without its bit-by-bit division where x >= 0. Where floor(x / y) is the true quotient,
// x - q * y is the remainder and representable, so the fused multiply-add gives it exactly; a quotient
// rounded across an integer puts the result outside [0, y), and that case asks fmod.
double Remainder(double x, double y) {
  // Written as a negation so that NaN goes to fmod as well.
  if (!(x >= 0)) return std::fmod(x, y);
  const double r = std::fma(-std::floor(x / y), y, x);
  return r >= 0 && r < y ? r : std::fmod(x, y);
}
}  // namespace

void ClipPlayer::Start(const AnimationClip* clip, double time) {
  ++generation_;
  clip_ = clip;
  time_ = time;
  fresh_ = true;
  if (!clip) return;
  auto it = std::find_if(cache_.begin(), cache_.end(), [&](const Cached& c) { return c.clip == clip; });
  if (it == cache_.end()) {
    cache_.push_back({clip, std::vector<Binding>(clip->tracks.size())});
    it = cache_.end() - 1;
    for (size_t i = 0; i < clip->tracks.size(); ++i) it->bindings[i].constant = HoldsOneValue(clip->tracks[i]);
  }
  // An index rather than a pointer, because a later push_back may move the entries.
  cacheIndex_ = static_cast<size_t>(it - cache_.begin());
}

void ClipPlayer::Bind(Component& owner) {
  Cached& cached = cache_[cacheIndex_];
  // Only the first bind of a cache entry warns; otherwise each restart of the clip would repeat
  // the messages.
  const bool warnMissing = !std::exchange(cached.warned, true);
  auto& bindings = cached.bindings;
  for (size_t i = 0; i < bindings.size(); ++i) {
    Binding& b = bindings[i];
    const AnimationTrack& track = clip_->tracks[i];
    const bool needsComponent = track.property == TrackProperty::Sprite || track.property == TrackProperty::Alpha;
    // A complete binding is reused as it is. The others are looked up again at each start, so a
    // child or component added later is picked up when the clip next starts.
    if (b.transform && (!needsComponent || b.component)) continue;
    b.transform = owner.transform().Find(track.path);
    b.component = nullptr;
    b.target = Target::None;
    if (!b.transform) {
      if (warnMissing)
        Debug::LogWarning("animation clip '" + clip_->name + "' on '" + owner.gameObject().name() +
                          "': no child at path '" + track.path + "'; its track is skipped");
      continue;
    }
    GameObject& go = b.transform->gameObject();
    auto take = [&](Component* c, Target t) {
      // The first component found wins, so the order of the calls below sets the precedence. The
      // target records which class matched, and ApplyPose chooses its cast by it.
      if (c && b.target == Target::None) {
        b.component = c;
        b.target = t;
      }
    };
    if (track.property == TrackProperty::Alpha) take(go.GetComponent<ui::CanvasGroup>(), Target::CanvasGroup);
    if (needsComponent) take(go.GetComponent<SpriteRenderer>(), Target::SpriteRenderer);
    if (track.property == TrackProperty::Sprite) take(go.GetComponent<ui::Image>(), Target::Image);
    if (track.property == TrackProperty::Alpha) take(go.GetComponent<ui::Graphic>(), Target::Graphic);
    if (needsComponent && !b.component && warnMissing)
      Debug::LogWarning("animation clip '" + clip_->name + "' on '" + owner.gameObject().name() + "': '" +
                        go.name() + "' has nothing its " +
                        (track.property == TrackProperty::Sprite ? "sprite" : "alpha") +
                        " track can drive (a SpriteRenderer, Image or CanvasGroup); the track is skipped");
  }
}

void ClipPlayer::ApplyPose(double clipTime) {
  const float t = static_cast<float>(clipTime);
  auto& bindings = cache_[cacheIndex_].bindings;
  for (size_t i = 0; i < bindings.size(); ++i) {
    Binding& binding = bindings[i];
    Transform* tr = binding.transform.get();
    if (!tr) continue;
    const AnimationTrack& track = clip_->tracks[i];
    const auto& keys = track.keys;
    size_t next = 0;
    if (!binding.constant) next = binding.next = NextKey(keys, t, binding.next);
    const TrackKey& before = keys[next == 0 ? 0 : next - 1];
    Vector2 v = before.value;
    if (next != 0 && next != keys.size()) {
      const TrackKey& after = keys[next];
      // The divisor is above zero, since before.time <= t < after.time. For a rotation from 0 at
      // time 0 to 90 at 0.25, t = 0.1 gives f = 0.4 and an angle of 36.
      const float f = (t - before.time) / (after.time - before.time);
      v = before.value + (after.value - before.value) * f;
    }
    switch (track.property) {
      case TrackProperty::Position: {
        const Vector3 p = tr->localPosition();
        tr->SetLocalPosition({v.x, v.y, p.z});
        break;
      }
      case TrackProperty::Scale: {
        const Vector3 s = tr->localScale();
        tr->SetLocalScale({v.x, v.y, s.z});
        break;
      }
      case TrackProperty::Rotation: {
        // Skips the write only if the angle is unchanged and the transform still holds the
        // rotation stored last time. When something else has turned the object since, the rotation
        // differs and is set again.
        if (binding.posed && SameBits(v.x, binding.angle) && SameBits(tr->localRotation(), binding.rotation)) break;
        tr->SetLocalRotation(Quaternion::Euler(0, 0, v.x));
        binding.posed = true;
        binding.angle = v.x;
        binding.rotation = tr->localRotation();
        break;
      }
      case TrackProperty::Active:
        tr->gameObject().SetActive(v.x > 0.5f);
        break;
      case TrackProperty::Sprite:
      case TrackProperty::Alpha: {
        Component* c = binding.component.get();
        if (!c) break;
        const bool sprite = track.property == TrackProperty::Sprite;
        switch (binding.target) {
          case Target::SpriteRenderer: {
            auto& r = static_cast<SpriteRenderer&>(*c);
            if (!sprite) r.SetColor(WithAlpha(r, v.x));
            else if (r.sprite() != before.text) r.SetSprite(before.text);
            break;
          }
          case Target::Image: {
            auto& img = static_cast<ui::Image&>(*c);
            if (img.sprite() != before.text) img.SetSprite(before.text);
            break;
          }
          case Target::Graphic: {
            auto& g = static_cast<ui::Graphic&>(*c);
            g.SetColor(WithAlpha(g, v.x));
            break;
          }
          case Target::CanvasGroup:
            static_cast<ui::CanvasGroup&>(*c).SetAlpha(v.x);
            break;
          case Target::None:
            break;
        }
        break;
      }
    }
  }
}

// Returns false as soon as a handler leaves the owner inactive or disabled, and the remaining
// components miss the event. A handler that restarts the player does not cut this loop short;
// Advance notices that afterwards.
bool ClipPlayer::Raise(Component& owner, const AnimationEvent& ev) {
  // By index: a handler may add components.
  const auto& comps = owner.gameObject().components();
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->isPendingDestroy()) c->DispatchAnimationEvent(ev);
    if (!owner.isActiveAndEnabled()) return false;
  }
  return true;
}

ClipPlayer::Result ClipPlayer::Advance(double delta, Component& owner) {
  Result result;
  if (!clip_) return result;
  // This reference is used after handlers have run, so the caller must keep the clip alive
  // throughout, as Animation and Animator do with a shared_ptr.
  const AnimationClip& clip = *clip_;
  const unsigned generation = generation_;
  const double from = time_;
  const double to = time_ + std::max(0.0, delta);
  // The first step after Start also covers its start instant.
  const double lo = fresh_ ? from - 2 * kTimeEpsilon : from;
  const double length = clip.length;
  // A fresh start at the end does not count as finished: it still applies its pose and can report
  // its end once.
  const bool wasAtEnd = !fresh_ && from >= length - kTimeEpsilon;
  if (fresh_) Bind(owner);
  fresh_ = false;
  // Stored before the pose and events, because a handler's Start sets a time of its own that must
  // not be overwritten. It is neither wrapped nor capped, so it also counts loops and time past
  // the end.
  time_ = to;

  if (!clip.loop) {
    if (wasAtEnd) return result;  // a finished clip holds its last pose
    ApplyPose(std::min(to, length));
  } else {
    ApplyPose(Remainder(to, length));
    // A loop never ends: without events nothing is left to raise or report, whatever the pose set off.
    if (clip.events.empty()) return result;
  }
  // Switching objects on or off in the pose can run handlers that restart the player or disable
  // the owner.
  if (generation != generation_ || !owner.isActiveAndEnabled()) {
    result.stopped = true;
    return result;
  }

  auto raise = [&](double at, const ClipEvent& e) {
    // Both bounds are shifted by the same epsilon, so consecutive steps meet without a gap or an
    // overlap: an event just past `to` within the epsilon is raised now and fails the lower bound
    // next time.
    if (!(lo < at - kTimeEpsilon && at - kTimeEpsilon <= to)) return true;
    return Raise(owner, e.event) && generation == generation_;
  };
  if (!clip.loop) {
    for (const ClipEvent& e : clip.events)
      if (!raise(e.time, e)) {
        result.stopped = true;
        return result;
      }
    if (to >= length - kTimeEpsilon) {
      result.ended = true;
      result.overflow = std::max(0.0, to - length);
    }
    return result;
  }
  const int64_t last = static_cast<int64_t>(std::floor((to + kTimeEpsilon) / length));
  // Starts at the pass containing lo. For length 1, a step from 0.9 to 2.1 visits passes 0 to 2,
  // and an event at 0.5 is tried at 0.5, 1.5 and 2.5; only 1.5 lies inside the step.
  const int64_t first =
      std::max<int64_t>({0, static_cast<int64_t>(std::floor(lo / length)), last - kMaxPassesPerStep});
  for (int64_t pass = first; pass <= last; ++pass)
    for (const ClipEvent& e : clip.events)
      if (!raise(static_cast<double>(pass) * length + e.time, e)) {
        result.stopped = true;
        return result;
      }
  return result;
}

}  // namespace engine
