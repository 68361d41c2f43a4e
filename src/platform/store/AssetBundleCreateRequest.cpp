/*
 * Lets the caller poll the shared state, and either queues a callback for the delivery or runs it
 * at once.
 */
#include "platform/store/AssetBundleCreateRequest.h"

namespace engine {

float AssetBundleCreateRequest::progress() const { return state_->progress.load(std::memory_order_relaxed); }

bool AssetBundleCreateRequest::isDone() const { return state_->done; }

std::shared_ptr<AssetBundle> AssetBundleCreateRequest::assetBundle() const { return state_->bundle; }

void AssetBundleCreateRequest::OnCompleted(std::function<void(const std::shared_ptr<AssetBundle>&)> fn) {
  if (!fn) return;
  if (state_->done) {
    fn(state_->bundle);
  } else {
    state_->completed.push_back(std::move(fn));
  }
}

AssetBundleCreateRequest::~AssetBundleCreateRequest() {
  // Blocks until reading and parsing end; destroying a thread that is still joinable would
  // terminate the program.
  if (worker_.joinable()) worker_.join();
}

}  // namespace engine
