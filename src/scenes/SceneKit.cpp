/*
 * Helpers that create child objects and equip them with sprites, animators or trigger boxes.
 * SpriteChild chains Child and Sprite, while the others work on an object the caller supplies. The
 * component helpers add a new component at each call without looking for an existing one.
 */
#include "scenes/SceneKit.h"

#include "platform/anim/Animator.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/physics/BoxCollider2D.h"

namespace scenes {
using namespace engine;

GameObject& Child(GameObject& parent, const std::string& name, Vector3 localPosition) {
  // The parent is given at creation, so the position set next is an offset from it: (1, 0) under
  // an unrotated, unscaled parent at (5, 0) lands at (6, 0).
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

// Returns only once the controller is set, so callers need no check of their own.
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

}  // namespace scenes
