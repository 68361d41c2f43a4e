/*
 * Plays one of a list of named clips through a ClipPlayer. Play stores the clip's index in
 * playing_ and starts the player; StepFrame then picks the clock and Advance moves the player by
 * the scaled time. playing_ is -1 while nothing plays.
 */
#include "platform/anim/Animation.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace engine {

void Animation::AddClip(std::string name, std::shared_ptr<const AnimationClip> clip) {
  for (size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].first == name) {
      Stop();
      player_.ClearBindings();  // bindings are cached by clip address
      clips_[i].second = std::move(clip);
      return;
    }
  clips_.emplace_back(std::move(name), std::move(clip));
}

void Animation::AddClips(const std::shared_ptr<const AnimatorController>& controller) {
  if (!controller) return;
  // The aliasing shared_ptr points at the state's clip but shares ownership of the whole
  // controller, which keeps the clip alive.
  for (const auto& s : controller->states())
    AddClip(s.clip.name, std::shared_ptr<const AnimationClip>(controller, &s.clip));
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
  for (const auto& [n, c] : clips_)
    if (n == name) return c.get();
  return nullptr;
}

bool Animation::Play(std::string_view name) {
  for (size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].first == name && clips_[i].second) {
      playing_ = static_cast<int>(i);
      player_.Start(clips_[i].second.get(), 0);
      return true;
    }
  Debug::LogError("animation on '" + gameObject().name() + "': no clip named '" + std::string(name) + "'");
  return false;
}

void Animation::Stop() {
  playing_ = -1;
  player_.Stop();
}

void Animation::StepFrame() {
  Advance(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animation::Advance(float seconds) {
  if (playing_ < 0) return;
  // An event handler may replace this clip through AddClip, so a local reference holds it until
  // the step is over.
  const std::shared_ptr<const AnimationClip> keep = clips_[static_cast<size_t>(playing_)].second;
  const ClipPlayer::Result r =
      player_.Advance(static_cast<double>(seconds) * std::max(0.0f, speed) * keep->speed, *this);
  // After a stopped result a handler may have started another clip, which a reset here would
  // cancel.
  if (r.ended && !r.stopped) {
    playing_ = -1;
    player_.Stop();
  }
}

}  // namespace engine
