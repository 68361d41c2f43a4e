#include "scenes/SceneKit.h"

#include "platform/anim/Animator.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/KelvaranButton.h"

namespace scenes {
using namespace engine;

GameObject& Child(GameObject& parent, const std::string& name, Vector3 localPosition) {
  GameObject& obj = parent.scene().Create(name, &parent.transform());
  obj.transform().SetLocalPosition(localPosition);
  return obj;
}

SpriteRenderer& Sprite(GameObject& obj, const std::string& sprite, const char* layer, int order) {
  auto& r = obj.AddComponent<SpriteRenderer>();
  r.SetSprite(sprite);
  r.sortingLayerName = layer;
  r.sortingOrder = order;
  return r;
}

GameObject& SpriteChild(GameObject& parent, const std::string& name, const std::string& sprite, Vector3 localPosition,
                        const char* layer, int order) {
  GameObject& obj = Child(parent, name, localPosition);
  Sprite(obj, sprite, layer, order);
  return obj;
}

Animator& AnimatorOn(GameObject& obj, const std::string& controller) {
  auto& a = obj.AddComponent<Animator>();
  if (!a.SetController(controller)) {
    std::fprintf(stderr, "zorblast: the animation controller '%s' is missing or broken\n", controller.c_str());
    std::abort();  // a wiring error: every controller is packed with the game and validated by the tests
  }
  return a;
}

void TriggerBox(GameObject& obj, Vector2 size, Vector2 offset) {
  auto& box = obj.AddComponent<BoxCollider2D>();
  box.size = size;
  box.offset = offset;
  box.isTrigger = true;
}

GameObject& UiRect(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 offset, Vector2 size) {
  GameObject& obj = parent.scene().Create(name, &parent.transform());
  auto& rt = obj.AddComponent<ui::RectTransform>();
  rt.anchorMin = rt.anchorMax = rt.pivot = anchor;
  rt.anchoredPosition = offset;
  rt.sizeDelta = size;
  return obj;
}

GameObject& UiStretch(GameObject& parent, const std::string& name) {
  GameObject& obj = parent.scene().Create(name, &parent.transform());
  obj.AddComponent<ui::RectTransform>().StretchToParent();
  return obj;
}

ui::Image& UiImage(GameObject& obj, const std::string& sprite, Color color) {
  auto& img = obj.AddComponent<ui::Image>();
  img.SetSprite(sprite);
  img.SetColor(color);
  return img;
}

ui::Text& UiText(GameObject& obj, const std::string& text, int fontSize, Color color) {
  auto& t = obj.AddComponent<ui::Text>();
  t.SetText(text);
  t.fontSize = fontSize;
  t.SetColor(color);
  t.alignment = ui::TextAnchor::MiddleCenter;
  t.fontStyle = ui::FontStyle::Bold;  // thin strokes get lost at phone size
  return t;
}

ui::Button& UiButton(GameObject& parent, const std::string& name, const std::string& label, Vector2 anchor,
                     Vector2 offset, Vector2 size, std::function<void()> onClick) {
  GameObject& obj = UiRect(parent, name, anchor, offset, size);
  UiImage(obj, "ui_button");
  auto& button = obj.AddComponent<ui::Button>();
  if (onClick) button.onClick.AddListener(std::move(onClick));
  obj.AddComponent<Kelvaran::KelvaranButton>();  // click sound and shake
  if (!label.empty()) UiText(UiStretch(obj, "label"), label, 56);
  return button;
}

}  // namespace scenes
