// Small builders the scene wiring uses to make sprites, colliders, UI widgets and their layout.
#pragma once
#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace engine {
class Animator;
class SpriteRenderer;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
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

// UI: a rect under parent anchored at (ax, ay) of the parent with its pivot there, at offset, of size.
engine::GameObject& UiRect(engine::GameObject& parent, const std::string& name, engine::Vector2 anchor,
                           engine::Vector2 offset, engine::Vector2 size);
engine::GameObject& UiStretch(engine::GameObject& parent, const std::string& name);
engine::ui::Image& UiImage(engine::GameObject& obj, const std::string& sprite, engine::Color color = engine::Color::white());
engine::ui::Text& UiText(engine::GameObject& obj, const std::string& text, int fontSize, engine::Color color = engine::Color::white());
// A button object with a background image and a label, clicking calls onClick.
engine::ui::Button& UiButton(engine::GameObject& parent, const std::string& name, const std::string& label,
                             engine::Vector2 anchor, engine::Vector2 offset, engine::Vector2 size,
                             std::function<void()> onClick);

// A square button with an icon and a caption under it (the caption sits outside the touch area).
engine::ui::Button& UiIconButton(engine::GameObject& parent, const std::string& name, const std::string& icon,
                                 const std::string& caption, engine::Vector2 anchor, engine::Vector2 offset,
                                 std::function<void()> onClick, float size = 150);
// A modal screen: a full-screen dim that takes every tap, and a centred window of size with a title.
// Returns the window; the screen object is its parent.
engine::GameObject& UiWindow(engine::GameObject& screen, engine::Vector2 size, const std::string& title);
// The close control at the window's top-right corner.
engine::ui::Button& UiCloseButton(engine::GameObject& window, const std::string& name, std::function<void()> onClick);

}  // namespace scenes
