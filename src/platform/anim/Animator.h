// Animator: plays the named states of an AnimatorController on its object and the object's descendants.
//
// Each frame (AnimationSystem::Step) the current state advances by the frame time times `speed`, the
// state's own speed and, when the state names one, its speed parameter. The pose is applied, then every
// event the state's time passed in this step (exact hits included, once per pass of a looping state)
// calls DispatchAnimationEvent on each component of this object in component order, disabled ones
// included. A non-looping state with `next` moves there at its end within the same step, carrying the
// time left over; without `next` it holds its last pose. A handler that calls Play ends the step's
// events; the new state starts with the next step. The state is kept while the animator is disabled.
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

enum class AnimatorUpdateMode {
  Normal,        // game time: follows the time scale
  UnscaledTime,  // real time: runs during pauses
};

class Animator final : public AnimatedComponent {
 public:
  // Overall speed multiplier; negative values count as 0.
  float speed = 1.0f;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

  // Uses controller and enters its default state from its start. Null leaves the animator idle.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  // The registered controller of that name (AnimatorController::Find); false, logged, when unknown.
  bool SetController(std::string_view controllerName);
  const AnimatorController* controller() const { return controller_.get(); }

  // Enters state at normalizedTime (0 = its start, 0.5 = half way). Playing the current state restarts it.
  // An unknown state is logged and changes nothing.
  void Play(std::string_view state, float normalizedTime = 0.0f);
  bool HasState(std::string_view state) const;

  // Float parameters; an unset one reads as the controller's default (0 when undeclared).
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;

  // "" when no state plays.
  const std::string& currentStateName() const;
  bool IsInState(std::string_view state) const { return state_ >= 0 && currentStateName() == state; }
  // Time in the current state over its length: grows past 1 once a non-looping state has ended; the
  // whole part counts the completed loops of a looping one.
  float normalizedTime() const;
  // Length in seconds at speed 1 of the current state; 0 when none.
  float currentStateLength() const;

  // Advances by `seconds` of the animator's clock now (the animation step calls this with the frame time).
  void Advance(float seconds);
  void StepFrame() override;

 private:
  float StateSpeed(const AnimatorController::State& s) const;
  void Enter(int state, double clipTime);

  std::shared_ptr<const AnimatorController> controller_;
  int state_ = -1;
  bool stateRunsGameCode_ = false;  // the current state's clip has events or switches objects
  ClipPlayer player_;
  std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace engine
