// One row of the enemy table. Enemies act on their templates' values; the table only names the kinds.
#pragma once
#include <string>

namespace Kelvaran {

class EnemyInfo {
 public:
  int id = 0;
  float attackRange = 0;
  float speed = 0;
  int coinDropProbability = 0;
  std::string attackAnimation;
  std::string deadAnimation;
  std::string winAnimation;
};

}  // namespace Kelvaran
