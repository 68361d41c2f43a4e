// SceneWires: the references a scene's builder must have set, checked once the build is done, and the
// registry filled from what the builder collected. A wire left out stops the build with a DataError of
// one line naming the scene, the object and the field (as LayoutBinder does for a layout), never a
// null found later in play.
//
//   SceneWires wires("Main");
//   wires.Expect("RetryPanel", "gameController", retry.gameController);
//   ...
//   wires.Finish(built);  // checks every expected field and every slot, then fills RuntimeGameobject
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/RuntimeGameobject.h"
#include "platform/core/Ref.h"

namespace scenes {

class SceneWires {
 public:
  explicit SceneWires(std::string scene) : scene_(std::move(scene)) {}

  // The field must be set by Finish; it is read then, so it may be set after this call.
  template <class T>
  void Expect(std::string object, std::string field, const engine::Ref<T>& wire) {
    expected_.push_back({std::move(object), std::move(field), [&wire] { return static_cast<bool>(wire); }});
  }

  // Throws engine::DataError for the first expected field, then the first slot of built, that is not
  // set; otherwise copies every slot of built into RuntimeGameobject.
  void Finish(const Kelvaran::MainSceneSlots& built) const;

 private:
  [[noreturn]] void Missing(const std::string& object, const std::string& field) const;

  struct Wire {
    std::string object, field;
    std::function<bool()> set;
  };
  std::string scene_;
  std::vector<Wire> expected_;
};

}  // namespace scenes
