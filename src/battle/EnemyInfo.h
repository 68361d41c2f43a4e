// One row of the enemy table, which names the kinds by id. Enemies act on their templates' values (the
// templates are the one source of them); the other fields stay at their defaults.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace Kelvaran {

class EnemyInfo {
 public:
  // The kind of each id, the index the wave pattern and the spawn trace use. The table's parser refuses
  // a row whose kind differs, so the code that needs a kind before any table is read (templates, reports)
  // takes it from here without drifting from the table.
  static constexpr std::array<std::string_view, 6> KINDS = {"soldier", "archer", "bomber", "mole", "eagle", "miner"};

  int id = 0;
  std::string kind;
  float attackRange = 0;
  float speed = 0;
  int coinDropProbability = 0;
  std::string attackAnimation;
  std::string deadAnimation;
  std::string winAnimation;
};

}  // namespace Kelvaran
