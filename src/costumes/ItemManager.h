// The player's collection: open costumes and costumes whose skill has been fired, kept in the profile.
#pragma once
#include <cstdint>
#include <vector>

#include "data/Singleton.h"

namespace Kelvaran {

class ItemManager : public Singleton<ItemManager> {
 public:
  void Initialize() override;
  bool ContainOpenItem(int64_t code) const;
  void AddItem(int64_t code);
  bool ContainUsedSkillCode(int64_t code) const;
  void AddUsedSkillCode(int64_t code);
  bool DiscoverNewCostume() const;
  int NumOpenItems() const { return static_cast<int>(openItems.size()); }

  std::vector<int64_t> openItems;
  std::vector<int64_t> usedSkillColdes;
};

}  // namespace Kelvaran
