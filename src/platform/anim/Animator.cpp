/*
 * Walks the states of a controller, handing each state's clip to a ClipPlayer. SetController and
 * Play both go through Enter, which sets state_ and starts the player together. StepFrame picks
 * the clock, and Advance moves the player and follows next links as clips end. state_ is -1 when
 * nothing plays; the state getters and Advance test it before they use controller_, which may then
 * be null.
 */
#include "platform/anim/Animator.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace engine {
namespace {
// currentStateName returns a reference, so its empty answer needs storage that outlives the call.
const std::string kNoState;

bool RunsGameCode(const AnimationClip& clip) {
  return !clip.events.empty() || std::any_of(clip.tracks.begin(), clip.tracks.end(), [](const AnimationTrack& t) {
           return t.property == TrackProperty::Active;
         });
}
}  // namespace

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  // Bindings are cached by clip address, and the clips of a later controller could reuse the
  // addresses of this one's.
  player_.ClearBindings();
  controller_ = std::move(controller);
  state_ = -1;
  if (controller_ && !controller_->states().empty()) Enter(controller_->defaultState(), 0);
}

bool Animator::SetController(std::string_view controllerName) {
  auto c = AnimatorController::Find(controllerName);
  if (!c) {
    Debug::LogError("animator on '" + gameObject().name() + "': no animation controller named '" +
                    std::string(controllerName) + "'");
    return false;
  }
  SetController(std::move(c));
  return true;
}

void Animator::Enter(int state, double clipTime) {
  state_ = state;
  const AnimationClip& clip = controller_->states()[static_cast<size_t>(state)].clip;
  stateRunsGameCode_ = RunsGameCode(clip);
  player_.Start(&clip, clipTime);
}

void Animator::Play(std::string_view state, float normalizedTime) {
  const int index = controller_ ? controller_->FindState(state) : -1;
  if (index < 0) {
    Debug::LogError("animator on '" + gameObject().name() + "': no state '" + std::string(state) +
                    "' in controller '" + (controller_ ? controller_->name() : std::string("(none)")) + "'");
    return;
  }
  const double length = controller_->states()[static_cast<size_t>(index)].clip.length;
  // With a length of 2, a normalizedTime of 0.5 enters at 1 second. Values above 1 are not capped.
  Enter(index, static_cast<double>(std::max(0.0f, normalizedTime)) * length);
}

bool Animator::HasState(std::string_view state) const { return controller_ && controller_->FindState(state) >= 0; }

void Animator::SetFloat(std::string_view name, float value) {
  for (auto& [n, v] : floats_)
    if (n == name) {
      v = value;
      return;
    }
  // Set values stay when the controller changes, and the name need not be declared in it.
  floats_.emplace_back(std::string(name), value);
}

float Animator::GetFloat(std::string_view name) const {
  for (const auto& [n, v] : floats_)
    if (n == name) return v;
  return controller_ ? controller_->DefaultFloat(name) : 0.0f;
}

const std::string& Animator::currentStateName() const {
  return state_ < 0 ? kNoState : controller_->states()[static_cast<size_t>(state_)].clip.name;
}

float Animator::currentStateLength() const {
  return state_ < 0 ? 0.0f : controller_->states()[static_cast<size_t>(state_)].clip.length;
}

float Animator::normalizedTime() const {
  const float length = currentStateLength();
  if (state_ < 0) return 0.0f;
  // A zero-length state has no fraction to report and counts as complete.
  return length > 0 ? static_cast<float>(player_.time() / length) : 1.0f;
}

float Animator::StateSpeed(const AnimatorController::State& s) const {
  float v = std::max(0.0f, speed) * s.clip.speed;
  if (!s.speedParameter.empty()) v *= GetFloat(s.speedParameter);
  // Clamped again because a parameter can be negative: the state then stands still instead of
  // running backwards.
  return std::max(0.0f, v);
}

void Animator::StepFrame() {
  Advance(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animator::Advance(float seconds) {
  if (state_ < 0) return;
  // Handlers may replace the controller; the states being walked stay alive until the step ends. Only
  // game code can, so the controller is held once a clip that runs some is played (its events, or the
  // handlers of objects its tracks switch on and off): most steps then pay no reference count.
  const AnimatorController* walked = controller_.get();
  std::shared_ptr<const AnimatorController> keep;
  double remaining = seconds;
  // A chain of zero-length states could otherwise cycle forever within one step.
  for (size_t hops = 0; hops <= walked->states().size(); ++hops) {
    const AnimatorController::State& s = walked->states()[static_cast<size_t>(state_)];
    if (!keep && stateRunsGameCode_) keep = controller_;
    const double stateSpeed = StateSpeed(s);
    const ClipPlayer::Result r = player_.Advance(remaining * stateSpeed, *this);
    // After a stopped result state_ may already be the choice of a handler's Play, which following
    // next would override.
    if (r.stopped || !r.ended || s.nextIndex < 0 || walked != controller_.get()) return;
    // Overflow is in clip seconds and goes back to frame seconds, since the next state has its own
    // speed. At speed 2, a step of 0.3 from clip time 0.2 reaches 0.8; a length of 0.5 leaves an
    // overflow of 0.3, so 0.15 remains.
    remaining = stateSpeed > 0 ? r.overflow / stateSpeed : 0.0;
    Enter(s.nextIndex, 0);
  }
}

}  // namespace engine
