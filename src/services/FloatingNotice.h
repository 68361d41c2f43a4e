// A short notice floating over the screens ("Ad not ready yet..."), as the services show one without
// knowing the widget: implemented by the battle's InformText.
#pragma once
#include <string>

namespace Kelvaran {

class FloatingNotice {
 public:
  virtual ~FloatingNotice() = default;
  virtual void ShowText(const std::string& text) = 0;
};

}  // namespace Kelvaran
