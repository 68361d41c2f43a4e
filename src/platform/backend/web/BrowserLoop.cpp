#include "platform/backend/web/BrowserLoop.h"

#include <emscripten.h>

#include <utility>

namespace engine::web {
namespace {

struct Loop {
  std::function<bool()> frame;
  std::function<void()> done;
};

void OnAnimationFrame(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  if (loop->frame()) return;
  emscripten_cancel_main_loop();
  loop->done();
  delete loop;
}

}  // namespace

void BrowserLoop::Run(std::function<bool()> frame, std::function<void()> done) {
  // 0 frames per second: requestAnimationFrame's pace; no simulated infinite loop, main returns.
  emscripten_set_main_loop_arg(OnAnimationFrame, new Loop{std::move(frame), std::move(done)}, 0, 0);
}

}  // namespace engine::web
