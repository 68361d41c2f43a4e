/*
 * Builds the list once, in Start: the container is emptied, then each table entry gets a row,
 * which later openings reuse.
 */
#include "screens/SelectLanguagePanel.h"

#include "battle/Extensions.h"
#include "data/LanguangeInfoParaser.h"
#include "platform/core/Transform.h"
#include "screens/LanguageCell.h"

namespace Kelvaran {

void SelectLanguagePanel::Start() {
  engine::Transform& content = contentView->transform();
  // Rows already placed in the container would otherwise stay in the list beside the new ones.
  Extensions::DestroyChildren(content);
  for (const LanguageInfo& language : LanguangeInfoParaser::Instance().languageInfos) {
    engine::GameObject& row = engine::Instantiate(*languageCellPrefebs);
    row.SetName("LanguageCell_" + language.code);  // scripts and the bot press a row by its name
    row.GetComponent<LanguageCell>()->SetLanguageInfo(language);
    row.transform().SetParent(&content, false);
  }
}

}  // namespace Kelvaran
