// One thumbnail of the costume shop: the costume's icon (greyed while locked), a frame around the worn
// costume, and a press that puts the costume on (open costumes only).
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui

namespace Kelvaran {

class CostumeInfo;
class CostumePanel;

class CostumeCell : public engine::Component {
 public:
  // Shows the costume: pressable only when open, outlined when worn, icon or locked icon ("g").
  void SetCostumeInfo(const CostumeInfo* info);
  // The cell's button: the outline moves here and the hero wears the costume at once, in the special pose.
  void ChagneCostumeAction();
  void SetOutline(bool shown);

  engine::Ref<engine::ui::Image> thumbnailImage;
  const CostumeInfo* costumeInfo = nullptr;
  engine::Ref<engine::ui::Button> costumeButton;
  engine::Ref<engine::GameObject> outlineImage;
  engine::Ref<CostumePanel> costumePanel;

 protected:
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
