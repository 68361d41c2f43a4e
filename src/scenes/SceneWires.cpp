/*
 * Runs every check before the single write to the registry, so a build that fails leaves
 * RuntimeGameobject as it was.
 */
#include "scenes/SceneWires.h"

#include "platform/store/DataError.h"

namespace scenes {

void SceneWires::Missing(const std::string& object, const std::string& field) const {
  throw engine::DataError("scene '" + scene_ + "', object '" + object + "', field '" + field +
                          "': not wired, and the code needs it");
}

void SceneWires::Finish(const Kelvaran::MainSceneSlots& built) const {
  for (const Wire& w : expected_)
    if (!w.set()) Missing(w.object, w.field);
  Kelvaran::MainSceneSlots::ForEach(built, [this](const char* name, const auto& slot) {
    if (!slot) Missing("RuntimeGameobject", name);
  });
  // The cast selects the MainSceneSlots part of the registry, so only the slots are overwritten.
  static_cast<Kelvaran::MainSceneSlots&>(Kelvaran::RuntimeGameobject::Instance()) = built;
}

}  // namespace scenes
