// Animation: the legacy clip player of the faders. It holds named clips (the format of
// AnimatorController.h, whose states it can take as clips) and plays one at a time: once and then
// stops holding the last pose, or forever when the clip loops. Clip events are raised like the
// Animator's; `next` and speed parameters are Animator features and are not used here.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/AnimatedComponent.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/ClipPlayer.h"

namespace engine {

class Animation final : public AnimatedComponent {
 public:
  // Steps on real time, so a fade runs while the game is paused.
  bool useUnscaledTime = false;
  float speed = 1.0f;

  // Adds a clip under name; replacing an existing one stops playback.
  void AddClip(std::string name, std::shared_ptr<const AnimationClip> clip);
  // Adds every state of controller as a clip under the state's name.
  void AddClips(const std::shared_ptr<const AnimatorController>& controller);
  // Null when there is no clip of that name.
  const AnimationClip* GetClip(std::string_view name) const;

  // Plays the clip from its start, also when it is already playing; false, logged, when unknown.
  bool Play(std::string_view name);
  void Stop();
  bool IsPlaying() const { return playing_ >= 0; }
  bool IsPlaying(std::string_view name) const { return IsPlaying() && clips_[static_cast<size_t>(playing_)].first == name; }
  // Seconds into the playing clip; 0 when stopped.
  float time() const { return IsPlaying() ? static_cast<float>(player_.time()) : 0.0f; }

  void Advance(float seconds);
  void StepFrame() override;

 private:
  std::vector<std::pair<std::string, std::shared_ptr<const AnimationClip>>> clips_;
  int playing_ = -1;
  ClipPlayer player_;
};

}  // namespace engine
