/*
 * Queues scene loads and carries them out from ProcessPending, which does at most one load or one
 * preparation step per call. LoadScene only records an index, so a second request before
 * processing replaces the first. A recorded load goes ahead of the async queue, which waits for a
 * later call. Both paths end in LoadSceneNow.
 */
#include "platform/core/SceneManager.h"

#include <deque>
#include <map>

#include "platform/core/Debug.h"
#include "platform/core/World.h"

namespace engine {
namespace {
struct State {
  std::map<int, SceneDefinition> scenes;
  int pendingLoad = -2;  // -2: none
  std::deque<std::shared_ptr<AsyncOperation>> async;
  std::vector<std::function<void()>> beforeUnload;
};
State& S() {
  static State s;
  return s;
}
constexpr int kNoLoad = -2;
}  // namespace

void SceneManager::Register(int buildIndex, SceneDefinition definition) {
  S().scenes[buildIndex] = std::move(definition);
}

bool SceneManager::IsRegistered(int buildIndex) { return S().scenes.count(buildIndex) != 0; }

void SceneManager::LoadScene(int buildIndex) {
  if (!IsRegistered(buildIndex)) {
    Debug::LogError("no scene with build index " + std::to_string(buildIndex) + " is registered");
    return;
  }
  S().pendingLoad = buildIndex;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex_ = buildIndex;
  if (!IsRegistered(buildIndex)) {
    Debug::LogError("no scene with build index " + std::to_string(buildIndex) + " is registered");
    // Returned already done and never queued, so a caller waiting on it does not hang.
    op->done_ = true;
    return op;
  }
  S().async.push_back(op);
  return op;
}

void SceneManager::AddBeforeUnloadListener(std::function<void()> listener) {
  S().beforeUnload.push_back(std::move(listener));
}

void SceneManager::LoadSceneNow(int buildIndex) {
  State& s = S();
  auto it = s.scenes.find(buildIndex);
  if (it == s.scenes.end()) {
    Debug::LogError("no scene with build index " + std::to_string(buildIndex) + " is registered");
    return;
  }
  // Listeners run before BeginScene and stay registered for later loads.
  for (auto& f : s.beforeUnload) f();
  const SceneDefinition& def = it->second;
  Scene& scene = World::Get().BeginScene(def.name, buildIndex);
  {
    // Closes at the end of this block, so components wake only after the whole scene is built.
    BuildScope scope;
    if (def.build) def.build(scene);
  }
}

void SceneManager::ProcessPending() {
  State& s = S();
  if (s.pendingLoad != kNoLoad) {
    const int index = s.pendingLoad;
    // Cleared first, so that a LoadScene made by a listener or builder during this load survives
    // to the next call.
    s.pendingLoad = kNoLoad;
    LoadSceneNow(index);
    return;
  }
  if (s.async.empty()) return;
  auto op = s.async.front();
  const auto& prep = s.scenes[op->buildIndex_].preparation;
  // With three steps, progress goes 0.3, 0.6, 0.9 over three calls, and the third may also
  // activate the scene.
  if (op->step_ < prep.size()) {
    prep[op->step_++]();
  }
  // Exactly 0.9 once prepared: callers wait for that value.
  op->progress_ = op->step_ >= prep.size() ? 0.9f : 0.9f * static_cast<float>(op->step_) / static_cast<float>(prep.size());
  // Only the front operation is served, so one held back by allowSceneActivation also holds those
  // behind it.
  if (op->step_ >= prep.size() && op->allowSceneActivation) {
    s.async.pop_front();
    LoadSceneNow(op->buildIndex_);
    op->progress_ = 1.0f;
    op->done_ = true;
  }
}

void SceneManager::Reset() {
  State& s = S();
  s.pendingLoad = kNoLoad;
  s.async.clear();
}

}  // namespace engine
