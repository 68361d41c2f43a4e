// The player's reduce-motion setting as the battle's effects apply it: shakes keep their timing with a
// quarter of their swing, and flashes (the hit burst, explosions, the skill's screen tint and its effect)
// are drawn at half strength. Read from the profile at every use, so a change applies at once.
#pragma once

namespace engine {
class GameObject;
}

namespace Kelvaran {

class ReducedMotion {
 public:
  static constexpr float SHAKE_SCALE = 0.25f;
  static constexpr float FLASH_LEVEL = 0.5f;

  static bool On();
  // The factor a requested shake amount is multiplied by: SHAKE_SCALE when on, else 1.
  static float ShakeScale();
  // Sets every sprite under flash (itself included) to its strength: colour values and alpha at
  // FLASH_LEVEL when on, at 1 when off. Flash sprites are drawn untinted, so 1 is their full look; an
  // animation that drives the alpha keeps doing so, and the dimmed colour values still tone it down.
  static void ToneFlash(engine::GameObject& flash);
};

}  // namespace Kelvaran
