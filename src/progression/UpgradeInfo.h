// One level of an upgrade track.
#pragma once
#include <string>

namespace Kelvaran {

class UpgradeInfo {
 public:
  enum TYPE : int { ATTACK_SPEED = 10001, DEX = 10002, RAGE = 10003 };

  std::string nameKey;
  int code = 0;
  int gold = 0;
  int diamond = 0;
  int constraintScore = 0;
  int lv = 0;
  float affectValue = 1.0f;

  std::string Name() const;
};

}  // namespace Kelvaran
