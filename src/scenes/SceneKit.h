// Small builders the scene wiring uses to make world sprites, animators and colliders (the screens come
// from layouts: see Layout.h).
#pragma once
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

namespace scenes {

// Sorting layers, back to front.
inline constexpr const char* kLayerBackground = "Background";
inline constexpr const char* kLayerCharacter = "Character";
inline constexpr const char* kLayerHero = "Hero";
inline constexpr const char* kLayerEffect = "Effect";

engine::GameObject& Child(engine::GameObject& parent, const std::string& name, engine::Vector3 localPosition = {});
engine::SpriteRenderer& Sprite(engine::GameObject& obj, const std::string& sprite, const char* layer, int order = 0);
engine::GameObject& SpriteChild(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                                engine::Vector3 localPosition, const char* layer, int order = 0);
engine::Animator& AnimatorOn(engine::GameObject& obj, const std::string& controller);
void TriggerBox(engine::GameObject& obj, engine::Vector2 size, engine::Vector2 offset = {});

}  // namespace scenes
