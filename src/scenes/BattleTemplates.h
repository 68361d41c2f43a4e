// Registers the battle's templates: the six enemy kinds, the arrow, the effects, the pickups and one
// avatar per costume of the catalogue.
#pragma once
#include <array>

namespace scenes {

// Template names by enemy id, the index the wave pattern uses: "enemy_" and the kind (EnemyInfo::KINDS).
inline constexpr std::array<const char*, 6> kEnemyTemplates = {
    "enemy_soldier", "enemy_archer", "enemy_bomber", "enemy_mole", "enemy_eagle", "enemy_miner"};

void RegisterBattleTemplates();

}  // namespace scenes
