// One row of the language list: shows a language's own name; its button switches to that language.
#pragma once
#include "data/LanguageInfo.h"
#include "platform/core/Component.h"

namespace engine::ui {
class Text;
}

namespace Kelvaran {

class LanguageCell : public engine::Component {
 public:
  // Remembers the record and shows its title.
  void SetLanguageInfo(const LanguageInfo& theInfo);
  // The row's button: stores the code as "language_code" and reloads the scene, whose screen
  // controller then switches every text to it.
  void ChangeLanguage();

  LanguageInfo info;
  engine::Ref<engine::ui::Text> title;

 protected:
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
