/*
 * Fills a row from a language record and, on a press, stores that record's code before asking for
 * the reload, so the new scene starts with it.
 */
#include "screens/LanguageCell.h"

#include "data/GameProperty.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Text.h"

namespace Kelvaran {

void LanguageCell::SetLanguageInfo(const LanguageInfo& theInfo) {
  info = theInfo;
  if (title) title->SetText(info.title);
}

void LanguageCell::ChangeLanguage() {
  GameProperty::Instance().SetLanguageCode(info.code);
  engine::SceneManager::ReloadActiveScene();
}

}  // namespace Kelvaran
