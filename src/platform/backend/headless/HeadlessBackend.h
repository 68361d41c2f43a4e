// No window and no sound: a fixed 1/60 s per frame, a 1080x1920 screen, nothing drawn.
#pragma once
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
  double NextFrameDelta() override { return kFrame; }
  void Render() override {}
};

}  // namespace engine
