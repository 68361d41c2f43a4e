// The "more games" panel of the home screen: the sibling games' store pages and the developer's page.
#pragma once
#include "screens/BackButtonSupport.h"

namespace Kelvaran {

class RecommandAppsPanel : public BackButtonSupport {
 public:
  void LinkOrvendel();
  // Opens Quabbit's store page.
  void LinkDrellwick();
  // The developer's page in the store.
  void LinkKelvaran();

 protected:
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
