// A participant of the back-key stack: what the device's back key means while it is on top.
#pragma once

namespace Kelvaran {

class BackButtonInterface {
 public:
  virtual ~BackButtonInterface() = default;
  // The back key went down while this participant was on top of the stack.
  virtual void BackAction() = 0;
};

}  // namespace Kelvaran
