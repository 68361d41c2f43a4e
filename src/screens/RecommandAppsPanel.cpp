/*
 * Each button logs its UI event before StoreLinks opens the page, so the press is recorded first;
 * no handler here hides the panel, so it is still open on return.
 */
#include "screens/RecommandAppsPanel.h"

#include "screens/StoreLinks.h"
#include "services/GACenter.h"

namespace Kelvaran {

void RecommandAppsPanel::LinkOrvendel() {
  GACenter::Instance().LogEvent(GACenter::CATEGORY::UI, "promotion_orvendel_appsPanel");
  StoreLinks::OpenOrvendel();
}

void RecommandAppsPanel::LinkDrellwick() {
  GACenter::Instance().LogEvent(GACenter::CATEGORY::UI, "promotion_Quabbit_appsPanel");
  StoreLinks::OpenQuabbit();
}

void RecommandAppsPanel::LinkKelvaran() {
  GACenter::Instance().LogEvent(GACenter::CATEGORY::UI, "promotion_webLink_appsPanel");
  StoreLinks::OpenDeveloperPage();
}

}  // namespace Kelvaran
