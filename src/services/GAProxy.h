// Lets a screen button report a user-interface action without code of its own: the button's click is
// bound to ReportUIAction with the action text from the screen's data.
#pragma once
#include <string_view>

#include "platform/core/Component.h"

namespace Kelvaran {

class GAProxy : public engine::Component {
 public:
  // Logs (UI, action) through GACenter; dropped while analytics is not ready.
  void ReportUIAction(std::string_view action);

 protected:
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
