#include "platform/services/ServiceWorkers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

#include "platform/core/MainThreadDispatcher.h"

namespace engine {
namespace {
// Joined at reset and at exit; a stop wakes the ones waiting out a latency.
struct Workers {
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Worker> threads;  // main thread only

  void Start(double waitSeconds, std::function<void()> work) {
    // Finished workers are joined here, so a long session does not keep a handle per answer.
    std::erase_if(threads, [](Worker& w) {
      if (!w.done->load()) return false;
      w.thread.join();
      return true;
    });
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread t([this, waitSeconds, done, work = std::move(work)] {
      if (waitSeconds > 0) {
        std::unique_lock lock(mutex);
        wake.wait_for(lock, std::chrono::duration<double>(waitSeconds), [this] { return stopping; });
      }
      work();
      done->store(true);
    });
    threads.push_back({std::move(t), done});
  }
  void JoinAll() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    for (auto& w : threads)
      if (w.thread.joinable()) w.thread.join();
    threads.clear();
    std::lock_guard lock(mutex);
    stopping = false;
  }
  ~Workers() { JoinAll(); }
};
Workers& W() {
  static Workers w = [] {
    // A forked child (the simulator's workers) has none of the parent's threads: their handles are
    // given up unjoined, since joining or detaching them would fail.
    pthread_atfork(nullptr, nullptr, [] {
      auto* abandoned = new std::vector<Workers::Worker>(std::move(W().threads));
      (void)abandoned;
      W().threads.clear();
    });
    return Workers{};
  }();
  return w;
}
}  // namespace

int ServiceWorkers::LatencyFrames(double seconds) {
  return std::max(1, static_cast<int>(std::ceil(seconds * 60.0 - 1e-9)));
}

void ServiceWorkers::Answer(double latencySeconds, std::function<void()> onMain) {
  const bool deterministic = MainThreadDispatcher::IsDeterministic();
  const auto ticket = MainThreadDispatcher::Reserve(LatencyFrames(latencySeconds));
  W().Start(deterministic ? 0.0 : latencySeconds, [ticket, onMain = std::move(onMain)]() mutable {
    MainThreadDispatcher::Post(ticket, std::move(onMain));
  });
}

void ServiceWorkers::Run(std::function<void()> work) { W().Start(0.0, std::move(work)); }

void ServiceWorkers::JoinAll() { W().JoinAll(); }

}  // namespace engine
