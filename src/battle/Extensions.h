// Small helpers the battle and the list screens share.
#pragma once
#include <string_view>

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace Kelvaran {

class Extensions {
 public:
  // Set one world-position coordinate, keeping the other two.
  static void SetX(engine::Transform& transform, float x);
  static void SetY(engine::Transform& transform, float y);
  static void SetZ(engine::Transform& transform, float z);
  // Destroys every child object of root (at the end of the frame) and detaches them now, so that a
  // list refilled in the same frame starts empty.
  static void DestroyChildren(engine::Transform& root);
  // Plays a state from its start, also when it is the state already playing.
  static void PlayDirect(engine::Animator& animator, std::string_view name);
  static int Clamp(int value, int min, int max);
};

}  // namespace Kelvaran
