// The language selection screen: a back-key panel listing every language of the "languageInfo" table.
#pragma once
#include "platform/core/Scene.h"
#include "screens/BackButtonSupport.h"

namespace Kelvaran {

class SelectLanguagePanel : public BackButtonSupport {
 public:
  // The list's container; the rows become its children.
  engine::Ref<engine::GameObject> contentView;
  // One row; its copies carry a LanguageCell.
  const engine::Template* languageCellPrefebs = nullptr;

 protected:
  // Fills the list, in table order, before the panel's first frame.
  void Start() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
