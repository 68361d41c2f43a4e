// The full-screen blur behind modal screens: the camera draws into a target texture, which is halved
// a few times with linear filtering (each halving averages 2x2 texels), softened by a 3x3 box at the
// smallest size and enlarged back in steps. Cheap enough for the software renderer, and smooth because
// every step is a small one.
#pragma once
#include <SDL.h>

#include <vector>

namespace engine {

class SdlBlur {
 public:
  explicit SdlBlur(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SdlBlur() { Release(); }
  SdlBlur(const SdlBlur&) = delete;
  SdlBlur& operator=(const SdlBlur&) = delete;

  // Halvings: 3, with the box, blur over about a dozen pixels of the picture: enough to read as
  // "behind" without smearing the scene into colour fields.
  static constexpr int kSteps = 3;

  // Makes a w x h target current for drawing the camera's picture; false when the renderer has no
  // render targets (the picture is then drawn sharp).
  bool Begin(int w, int h);
  // Draws the blurred picture into dst of the screen (the renderer's default target).
  void End(const SDL_Rect& dst);
  void Release();

 private:
  SDL_Texture* Target(int index, int w, int h);

  SDL_Renderer* renderer_;
  struct Level {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
  };
  std::vector<Level> levels_;  // [0] the picture, [k] 1/2^k of it; [kSteps + 1] scratch for the box
  int w_ = 0, h_ = 0;
};

}  // namespace engine
