/*
 * Fills a shop cell from a catalogue record and, on a press, moves the frame to this cell and
 * dresses the hero. Both steps look the hero up in the runtime registry, so without one the cell
 * still shows its icon but nothing is put on.
 */
#include "costumes/CostumeCell.h"

#include "battle/Hero.h"
#include "costumes/CostumeInfo.h"
#include "costumes/CostumePanel.h"
#include "costumes/ItemManager.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/Trace.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace Kelvaran {

void CostumeCell::SetCostumeInfo(const CostumeInfo* info) {
  costumeInfo = info;
  // A null record makes later presses do nothing, but leaves the picture, button and frame as they
  // were.
  if (!info) return;
  const bool open = ItemManager::Instance().ContainOpenItem(info->id);
  if (costumeButton) costumeButton->interactable = open;
  const Hero* hero = RuntimeGameobject::Instance().hero.get();
  SetOutline(hero && hero->costumeInfo && hero->costumeInfo->id == info->id);
  if (thumbnailImage) thumbnailImage->SetSprite(open ? info->icon : info->icon + "g");
}

void CostumeCell::ChagneCostumeAction() {
  if (!costumeInfo) return;
  // The panel's frames go off before this one goes on; the other way round, the new frame would be
  // cleared with the rest.
  if (costumePanel) costumePanel->ResetCostumeCellOutline();
  SetOutline(true);
  if (Hero* hero = RuntimeGameobject::Instance().hero.get()) hero->ApplyCostumeByID(costumeInfo->id, true);
  // Purchases trace the same event; a null "opened" and a price of 0 mark a plain change of
  // costume.
  engine::Trace::Event("costume", {{"worn", costumeInfo->id}, {"opened", nullptr}, {"price", 0}});
}

void CostumeCell::SetOutline(bool shown) {
  if (outlineImage) outlineImage->SetActive(shown);
}

}  // namespace Kelvaran
