// A fresh engine per test, a 1080x1920 screen, and builders for canvases and boxes.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace uitest {
using namespace engine;
using namespace engine::ui;

// Gives each UI test a reset engine and short helpers to build a scene and feed it input. Canvases
// and boxes go into the active scene, pointer events are queued, and Frame lets the engine act on
// them, while HitName can be asked without a frame. Engine, event system and screen size are
// shared by all tests, so Fresh runs before and after each one, and between table rows that need a
// clean scene.
class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override { Fresh(); }

 public:
  static void Fresh() {
    Engine::Reset();
    EventSystem::Reset();
    Screen::SetSize(1080, 1920);
  }
  static void Frame() { Engine::Tick(1.0 / 60); }

  // A null parent makes a root canvas; any other parent makes a nested one, which takes its scale
  // from its root.
  static Canvas& MakeCanvas(std::string name = "Canvas", int sortingOrder = 0, Transform* parent = nullptr) {
    GameObject& go = Scene::Active().Create(std::move(name), parent);
    go.AddComponent<RectTransform>();
    Canvas& c = go.AddComponent<Canvas>();
    c.sortingOrder = sortingOrder;
    return c;
  }
  // An object with an Image covering r, in the parent's units measured from its bottom-left corner.
  static GameObject& Box(Transform& parent, std::string name, Rect r) {
    GameObject& go = Scene::Active().Create(std::move(name), &parent);
    RectTransform& rt = go.AddComponent<RectTransform>();
    // With anchors and pivot all in the corner, the position is the box's bottom-left corner and
    // sizeDelta is its whole size.
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = {r.x, r.y};
    rt.sizeDelta = {r.width, r.height};
    go.AddComponent<Image>();
    return go;
  }
  static void Pointer(PointerEvent::Type type, Vector2 at, int id = 0) {
    PointerEvent e;
    e.type = type;
    e.id = id;
    e.position = at;
    Input::QueuePointer(e);
  }
  // Down and up share one frame, which is enough for a click.
  static void Tap(Vector2 at) {
    Pointer(PointerEvent::Type::Down, at);
    Pointer(PointerEvent::Type::Up, at);
    Frame();
  }
  static std::string HitName(Vector2 at) {
    // No hit comes back as an empty name, so tables can compare plain strings.
    const Graphic* g = EventSystem::Raycast(at);
    return g ? g->gameObject().name() : "";
  }
};

}  // namespace uitest
