// The pending open of an asset bundle (AssetBundle::LoadFromFileAsync).
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace engine {

class AssetBundle;

class AssetBundleCreateRequest {
 public:
  // Bytes read / bytes in the file, from 0 to 1, updated by the worker as each chunk arrives. It can
  // reach 1 a frame before isDone(), which waits for the main thread to receive the bundle.
  float progress() const;
  // True once the completion has been delivered on the main thread.
  bool isDone() const;
  // The opened bundle once done; null before, and after a failed open.
  std::shared_ptr<AssetBundle> assetBundle() const;
  // Main thread: calls fn once the completion is delivered (at once if it already is). The callbacks
  // run even if this request has been released by then.
  void OnCompleted(std::function<void(const std::shared_ptr<AssetBundle>&)> fn);

  // Waits for the worker, so no thread outlives its request.
  ~AssetBundleCreateRequest();
  AssetBundleCreateRequest(const AssetBundleCreateRequest&) = delete;
  AssetBundleCreateRequest& operator=(const AssetBundleCreateRequest&) = delete;

 private:
  friend class AssetBundle;
  // Shared by the request, the worker and the delivery on the main thread.
  struct State {
    std::atomic<float> progress{0.0f};
    // Main thread only:
    bool done = false;
    std::shared_ptr<AssetBundle> bundle;
    std::vector<std::function<void(const std::shared_ptr<AssetBundle>&)>> completed;
  };
  AssetBundleCreateRequest() : state_(std::make_shared<State>()) {}
  std::shared_ptr<State> state_;
  std::thread worker_;
};

}  // namespace engine
