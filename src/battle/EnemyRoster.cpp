/*
 * Builds the list of enemies and their brains anew only when the find epoch has moved since the
 * last call; otherwise the same static vector is returned.
 */
#include "battle/EnemyRoster.h"

#include <cstdint>

#include "battle/AIBase.h"
#include "battle/Tags.h"
#include "platform/core/GameObject.h"

namespace Kelvaran {

const std::vector<EnemyRoster::Enemy>& EnemyRoster::Live() {
  struct Kept {
    // Marks the empty starting list as unusable, even if the first epoch is 0.
    bool valid = false;
    uint64_t epoch = 0;
    std::vector<Enemy> enemies;
  };
  static Kept kept;
  const uint64_t epoch = engine::GameObject::FindEpoch();
  if (kept.valid && kept.epoch == epoch) return kept.enemies;
  kept.enemies.clear();
  const auto tagged = engine::GameObject::LiveWithTag(Tags::ENEMY);
  for (engine::GameObject* root : *tagged)
    if (AIBase* ai = root->GetComponentInChildren<AIBase>()) kept.enemies.push_back({root, ai});
  kept.valid = true;
  kept.epoch = epoch;
  return kept.enemies;
}

}  // namespace Kelvaran
