/*
 * Opens the pages through StoreLinks and leaves the panel as it is; the two game links log their
 * event first, so the press is recorded before the page opens.
 */
#include "screens/SocialSharePanel.h"

#include "screens/StoreLinks.h"
#include "services/GACenter.h"

namespace Kelvaran {

void SocialSharePanel::MoreGameAction() { StoreLinks::OpenDeveloperPage(); }

void SocialSharePanel::LinkOrvendel() {
  GACenter::Instance().LogEvent(GACenter::CATEGORY::UI, "promotion_orvendel_share");
  StoreLinks::OpenOrvendel();
}

void SocialSharePanel::LinkDrellwick() {
  GACenter::Instance().LogEvent(GACenter::CATEGORY::UI, "promotion_drellwick_share");
  StoreLinks::OpenQuabbit();
}

}  // namespace Kelvaran
