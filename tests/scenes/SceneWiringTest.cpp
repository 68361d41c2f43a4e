// The main scene's wiring: every registry slot holds its component as soon as the scene is built,
// before any frame and before the objects built inactive first show; a builder that leaves a wire out
// stops with one line naming the object and the field.
#include <gtest/gtest.h>

#include <string>

#include "battle/GameController.h"
#include "battle/Hero.h"
#include "screens/InGamePanel.h"
#include "platform/core/SceneManager.h"
#include "platform/store/DataError.h"
#include "scenes/GameScenes.h"
#include "scenes/SceneWires.h"
#include "support/MainSceneFixture.h"

namespace {
using Kelvaran::MainSceneSlots;

class SceneWiring : public testsupport::MainSceneFixture {
 protected:
  // The registry right after the build of the main scene, no frame run.
  static MainSceneSlots Built() {
    scenes::RegisterGameScenes();
    engine::SceneManager::LoadSceneNow(1);
    return Registry();
  }
};

std::string FinishError(const scenes::SceneWires& wires, const MainSceneSlots& built) {
  try {
    wires.Finish(built);
  } catch (const engine::DataError& e) {
    return e.what();
  }
  return "(accepted)";
}

TEST_F(SceneWiring, EverySlotIsFilledByTheBuildEvenForObjectsBuiltInactive) {
  const MainSceneSlots built = Built();
  MainSceneSlots::ForEach(built, [](const char* name, const auto& slot) { EXPECT_TRUE(slot) << name; });
  // Neither has woken yet: the slots come from the builder, not from their Awake.
  ASSERT_TRUE(built.emitController && built.ingamePanel);
  EXPECT_FALSE(built.gameController->emitController->gameObject().activeInHierarchy());
  EXPECT_FALSE(built.ingamePanel->gameObject().activeInHierarchy());
  EXPECT_EQ(built.gameController->emitController.get(), built.emitController.get());
}

TEST_F(SceneWiring, ASlotLeftOutStopsTheBuildNamingIt) {
  const MainSceneSlots complete = Built();
  ASSERT_EQ(FinishError(scenes::SceneWires("Main"), complete), "(accepted)");
  for (int leftOut = 0;; ++leftOut) {
    MainSceneSlots built = complete;
    std::string name;
    int at = 0;
    MainSceneSlots::ForEach(built, [&](const char* slotName, auto& slot) {
      if (at++ != leftOut) return;
      name = slotName;
      slot.reset();
    });
    if (name.empty()) break;
    EXPECT_EQ(FinishError(scenes::SceneWires("Main"), built),
              "scene 'Main', object 'RuntimeGameobject', field '" + name + "': not wired, and the code needs it");
  }
}

TEST_F(SceneWiring, AFieldLeftOutStopsTheBuildBeforeTheRegistryChanges) {
  const MainSceneSlots built = Built();
  engine::Ref<Kelvaran::GameController> forgotten;
  scenes::SceneWires wires("Main");
  wires.Expect("Hero", "gameController", built.hero->gameController);
  wires.Expect("RetryPanel", "gameController", forgotten);
  MainSceneSlots other = built;
  other.hero = nullptr;  // would also fail, but the fields are checked first
  const std::string error = FinishError(wires, other);
  EXPECT_EQ(error, "scene 'Main', object 'RetryPanel', field 'gameController': not wired, and the code needs it");
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_TRUE(Registry().hero) << "a failed check fills nothing";
}

}  // namespace
