#include "battle/Background.h"

#include <cmath>
#include <string>

#include "battle/BattleScreens.h"
#include "battle/CameraShake.h"
#include "battle/GameController.h"
#include "data/AssetBundleCenter.h"
#include "game/RuntimeGameobject.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/media/Camera.h"
#include "platform/media/Sprite.h"
#include "platform/media/SpriteRenderer.h"

namespace Kelvaran {

void Background::Awake() { RuntimeGameobject::Instance().background = this; }

namespace {

// Neighbouring copies overlap by this much (backdrop units, about two pixels): quads that only touch
// can leave a hairline of the black behind them where they meet.
constexpr float kSeamOverlap = 0.02f;

}  // namespace

void Background::Start() {
  if (const engine::Camera* camera = engine::Camera::main()) {
    const float centre = camera->transform().position().y;
    Overscan(centre - camera->orthographicSize, centre + camera->orthographicSize, SHAKE_REACH_DEGREES);
  }
  ChangeRandomBackground();
}

void Background::Overscan(float frameBottom, float frameTop, float reachDegrees) {
  const float axis = backgroundShake ? backgroundShake->transform().position().y : transform().position().y;
  const float squash = std::cos(reachDegrees * engine::Mathf::Deg2Rad);
  if (squash <= 0) return;
  // Tilted, a row at height y above the axis is drawn at y * squash: the rows the picture shows must
  // come from this far out.
  const float top = frameTop - axis, bottom = frameBottom - axis;
  const float needTop = top > 0 ? top / squash : top;
  const float needBottom = bottom < 0 ? bottom / squash : bottom;
  for (auto& backdrop : backgrounds) {
    if (!backdrop) continue;
    const auto* art = backdrop->GetComponent<engine::SpriteRenderer>();
    if (!art) continue;
    const auto sprite = AssetBundleCenter::Instance().FindSprite(art->sprite());
    if (!sprite || sprite->height <= 0) continue;
    const float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.0f;
    const float height = static_cast<float>(sprite->height) / ppu;  // the backdrop's own units
    const float scale = backdrop->transform().localScale().y;
    const float worldHeight = height * scale;
    const float low = backdrop->transform().position().y - axis - sprite->pivot.y * worldHeight;
    const float high = low + worldHeight;
    const float stride = (height - kSeamOverlap) * scale;
    const int up = high < needTop ? static_cast<int>(std::ceil((needTop - high) / stride)) : 0;
    const int down = low > needBottom ? static_cast<int>(std::ceil((low - needBottom) / stride)) : 0;
    // Mirrored, each copy meets its neighbour along a shared row of the art, so no seam shows.
    auto lay = [&](int step, const char* side) {
      engine::GameObject& copy =
          backdrop->scene().Create("overscan_" + std::string(side) + "_" + std::to_string(std::abs(step)),
                                   &backdrop->transform());
      const float offset = static_cast<float>(step) * (height - kSeamOverlap);
      copy.transform().SetLocalPosition(engine::Vector3(0, offset, 0));
      auto& r = copy.AddComponent<engine::SpriteRenderer>();
      r.SetSprite(art->sprite());
      r.SetColor(art->color());
      r.flipX = art->flipX;
      r.flipY = (step % 2 != 0) != art->flipY;
      r.sortingLayerName = art->sortingLayerName;
      r.sortingOrder = art->sortingOrder;
    };
    for (int k = 1; k <= up; ++k) lay(k, "up");
    for (int k = 1; k <= down; ++k) lay(-k, "down");
  }
}

void Background::ChangeRandomBackground() {
  for (auto& backdrop : backgrounds)
    if (backdrop) backdrop->SetActive(false);
  if (backgrounds.empty()) return;
  const int pick = engine::Random::Range(0, static_cast<int>(backgrounds.size()));
  if (auto& backdrop = backgrounds[static_cast<size_t>(pick)]) backdrop->SetActive(true);
}

void Background::PlayEnterShopAnimation() {
  if (animator) animator->Play("enter_shop");
}

void Background::PlayExitShopAnimation() {
  if (animator) animator->Play("exit_shop");
}

void Background::PlayEnterBattleAnimation() {
  if (animator) animator->Play("enter_battle");
  if (BattleScreens* screens = GameController::Screens()) screens->ShowIngamePanel();
}

}  // namespace Kelvaran
