/*
 * Turns the stored reduce-motion setting into a shake factor and a sprite colour, looking it up on
 * each call and caching nothing.
 */
#include "battle/ReducedMotion.h"

#include "data/GameProperty.h"
#include "platform/core/GameObject.h"
#include "platform/media/SpriteRenderer.h"

namespace Kelvaran {

bool ReducedMotion::On() { return GameProperty::Instance().GetReduceMotion(); }

float ReducedMotion::ShakeScale() { return On() ? SHAKE_SCALE : 1.0f; }

// Sets the colour outright rather than scaling it, so toning the same flash twice does not dim it
// twice.
void ReducedMotion::ToneFlash(engine::GameObject& flash) {
  const float level = On() ? FLASH_LEVEL : 1.0f;
  for (engine::SpriteRenderer* sprite : flash.GetComponentsInChildren<engine::SpriteRenderer>(true))
    sprite->SetColor(engine::Color(level, level, level, level));
}

}  // namespace Kelvaran
