// One costume of the catalogue: look, lives, skill capacity and how it is obtained.
#pragma once
#include <optional>
#include <string>

namespace Kelvaran {

class CostumeInfo {
 public:
  enum TYPE : int { EMBEDED = 0, GOLD = 1, RUBI = 2, BEST_SCORE = 3, TOTAL_SCORE = 4, ATTENDANCE = 5 };

  int index = 0;
  int id = 0;
  TYPE type = EMBEDED;
  int typeValue = 0;
  int life = 1;
  int grade = 1;
  std::string name_key;
  std::string prefebsName;
  std::string icon;
  bool bSpecial = false;
  std::string skillFireIcon;
  // Derived from skillFireIcon: its last character replaced by "2"; none for names of one character.
  std::optional<std::string> skillFireHighlightIcon;
  int skillInventory = 1;

  // The localised name.
  std::string Name() const;
};

}  // namespace Kelvaran
