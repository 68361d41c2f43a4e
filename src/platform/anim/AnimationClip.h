// AnimationClip: one key-framed clip, the unit both the Animator (as a state) and the legacy Animation
// play. The JSON shape is documented in AnimatorController.h; this is its parsed, validated form.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

enum class TrackProperty {
  Position,  // local x, y (z kept)
  Rotation,  // local z angle in degrees
  Scale,     // local x, y (z kept)
  Sprite,    // sprite name, stepped
  Active,    // object active flag, stepped
  Alpha,     // CanvasGroup alpha, else SpriteRenderer or ui::Graphic colour alpha
};

struct TrackKey {
  float time = 0;
  Vector2 value;     // x only for rotation, alpha and active (0 or 1)
  std::string text;  // sprite name
};

struct AnimationTrack {
  std::string path;  // slash path from the animated object; "" is the object itself
  TrackProperty property = TrackProperty::Position;
  std::vector<TrackKey> keys;  // time order, at least one
};

struct ClipEvent {
  float time = 0;
  AnimationEvent event;
};

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds at speed 1
  bool loop = false;
  float speed = 1;
  std::vector<AnimationTrack> tracks;
  std::vector<ClipEvent> events;  // time order; same-time events keep their file order
};

}  // namespace engine
