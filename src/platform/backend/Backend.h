// What the frame loop needs from a platform: events in, a frame length, pictures out.
#pragma once

namespace engine {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;
  // Moves pending window and device events into Input; false once the user closed the window.
  virtual bool PumpEvents() = 0;
  // Real seconds the coming frame lasts (fixed in headless runs, measured in the window).
  virtual double NextFrameDelta() = 0;
  // Draws and presents the frame; the frame loop's render step.
  virtual void Render() = 0;
};

}  // namespace engine
