// The enemies in the arena with their brains: the objects tagged Enemy that the tag find answers, in
// creation order, each with the AIBase that GetComponentInChildren finds under it (an enemy without one
// is left out). The list is kept until the scene's structure changes (GameObject::FindEpoch), so the
// searches of a frame (the rings', the strike's, the bot's) look each brain up once, not once each.
#pragma once
#include <vector>

namespace engine {
class GameObject;
}

namespace Kelvaran {

class AIBase;

class EnemyRoster {
 public:
  struct Enemy {
    engine::GameObject* root;
    AIBase* ai;
  };
  // Valid until the structure changes: hold it only within one search.
  static const std::vector<Enemy>& Live();
};

}  // namespace Kelvaran
