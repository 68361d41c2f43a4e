#include "platform/backend/headless/HeadlessBackend.h"

#include <thread>

#include "platform/core/Input.h"

namespace engine {
HeadlessBackend::HeadlessBackend() { Screen::SetSize(kWidth, kHeight); }

double HeadlessBackend::NextFrameDelta() {
  if (!paced_) return kFrame;
  const auto now = std::chrono::steady_clock::now();
  const auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(kFrame));
  // After a stall the pace starts again from now rather than rushing to catch up.
  if (nextFrame_ < now - frame) nextFrame_ = now;
  std::this_thread::sleep_until(nextFrame_);
  nextFrame_ += frame;
  return kFrame;
}
}  // namespace engine
