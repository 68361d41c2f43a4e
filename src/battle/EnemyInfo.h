// One row of the enemy table, which names the kinds by id. Enemies act on their templates' values (the
// templates are the one source of them); the other fields stay at their defaults.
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
