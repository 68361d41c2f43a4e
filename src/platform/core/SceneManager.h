// The game's scenes by build index, loading (at once or in the background) and reload.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"

namespace engine {

// A background scene load. Progress climbs with the scene's preparation steps to 0.9, where it waits
// while allowSceneActivation is false; activation takes it to 1 and isDone.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  int buildIndex_ = 0;
  size_t step_ = 0;
  float progress_ = 0;
  bool done_ = false;
};

struct SceneDefinition {
  std::string name;
  // Work done before activation, one step per frame (parsing tables, loading sprites); gives the
  // background load its progress.
  std::vector<std::function<void()>> preparation;
  // Creates the scene's objects; runs inside a BuildScope.
  std::function<void(Scene&)> build;
};

class SceneManager {
 public:
  static void Register(int buildIndex, SceneDefinition definition);
  static bool IsRegistered(int buildIndex);
  // Replaces the active scene at the end of this frame; objects kept with DontDestroyOnLoad stay.
  static void LoadScene(int buildIndex);
  static void ReloadActiveScene() { LoadScene(GetActiveScene().buildIndex()); }
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static Scene& GetActiveScene() { return Scene::Active(); }
  // Called before the old scene's objects are destroyed (flushing stores, closing files).
  static void AddBeforeUnloadListener(std::function<void()> listener);

  // Loads at once: process start and tests.
  static void LoadSceneNow(int buildIndex);
  // Frame step: pending loads and one preparation step of a background load.
  static void ProcessPending();
  static void Reset();
};

}  // namespace engine
