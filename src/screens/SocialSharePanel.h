// The panel beside the share button: more games by the developer and the sibling games' store pages.
#pragma once
#include "screens/BackButtonSupport.h"

namespace Kelvaran {

class SocialSharePanel : public BackButtonSupport {
 public:
  // The developer's page in the store; not reported.
  void MoreGameAction();
  void LinkOrvendel();
  // Opens Quabbit's store page; its event keeps the name "promotion_drellwick_share".
  void LinkDrellwick();

 protected:
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
