// What the window renderer drew in a frame, for benchmarks and tests (no SDL types here).
#pragma once

namespace engine {

struct DrawStats {
  int sprites = 0;     // world sprites drawn
  int culled = 0;      // world sprites outside every viewport
  int uiElements = 0;  // UI images and texts
  int blurred = 0;     // cameras drawn through the blur
  // How pictures were copied, cheapest first (the software renderer's costs differ a lot).
  int exactCopies = 0;   // 1:1 from a level
  int scaledCopies = 0;  // stretched
  int turnedCopies = 0;  // rotated
  int meshes = 0;        // sheared quads and radial fills, as triangles
};

}  // namespace engine
