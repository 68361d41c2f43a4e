// No window and no sound: a fixed 1/60 s per frame, a 1080x1920 screen, nothing drawn.
#pragma once
#include <chrono>

#include "platform/backend/Backend.h"

namespace engine {

class HeadlessBackend : public Backend {
 public:
  static constexpr int kWidth = 1080;
  static constexpr int kHeight = 1920;
  static constexpr double kFrame = 1.0 / 60.0;

  HeadlessBackend();
  const char* name() const override { return "headless"; }
  bool PumpEvents() override { return true; }
  // Each frame is still kFrame of simulated time; paced, it also waits for kFrame of wall time, so that
  // a run that only waits on a screen does not keep a core busy.
  double NextFrameDelta() override;
  void Render() override {}
  void SetRealTimePacing(bool paced) { paced_ = paced; }

 private:
  bool paced_ = false;
  std::chrono::steady_clock::time_point nextFrame_{};
};

}  // namespace engine
