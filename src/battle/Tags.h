// Object tags the battle tests.
#pragma once

namespace Kelvaran {

// Holds each tag's spelling in one place for the code that sets or tests it. EAGLE and MOLE are
// different strings from ENEMY, so an equality test for ENEMY alone misses them.
struct Tags {
  static constexpr const char* ARROW = "Arrow";
  static constexpr const char* ENEMY = "Enemy";
  static constexpr const char* EAGLE = "Enemy_eagle";
  static constexpr const char* MOLE = "Enemy_mole";
  static constexpr const char* COSTUME_CIRCLE = "Costume_circle";
  static constexpr const char* HERO = "Hero";
};

}  // namespace Kelvaran
