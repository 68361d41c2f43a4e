// 2D trigger contacts.
#pragma once

namespace engine {

class Physics2D {
 public:
  // Contact step of the frame loop: calls OnTriggerEnter2D for contacts that began this frame.
  static void Step();
};

}  // namespace engine
