#include "battle/StrikeMarker.h"

#include <cmath>

#include "battle/AIBase.h"
#include "battle/Hero.h"
#include "game/RuntimeGameobject.h"
#include "platform/anim/Animator.h"
#include "platform/core/Trace.h"

namespace Kelvaran {

void StrikeMarker::Awake() { RuntimeGameobject::Instance().strikeMarker = this; }

void StrikeMarker::Update() {
  // One search for both rings; none while a tap cannot strike (the skill runs, or the hero is dead).
  const Hero* hero = RuntimeGameobject::Instance().hero.get();
  const bool canStrike = hero && (hero->status == Hero::IDLE || hero->status == Hero::ATTACKING);
  const Hero::NearestTargets nearest = canStrike ? Hero::FindNearestTargets() : Hero::NearestTargets{};
  Follow(true, nearest.left);
  Follow(false, nearest.right);
}

void StrikeMarker::Follow(bool left, engine::GameObject* target) {
  engine::GameObject* const mark = (left ? leftMark : rightMark).get();
  engine::Ref<engine::GameObject>& marked = left ? leftTarget_ : rightTarget_;
  if (target && std::fabs(target->transform().position().x) >= Hero::ATTACK_RANGE) target = nullptr;
  marked = target;
  if (!mark) return;
  mark->SetActive(target != nullptr);
  // Under the drawing, which a wide kind keeps a little behind the point it stands on.
  if (target) {
    const AIBase* enemy = target->GetComponentInChildren<AIBase>();
    mark->transform().SetPosition((enemy ? enemy->transform() : target->transform()).position());
  }
}

void StrikeMarker::ShowTooFar(bool left) {
  engine::GameObject* const flick = (left ? leftTooFar : rightTooFar).get();
  engine::Trace::Event("too_far", {{"side", left ? "left" : "right"}});
  if (!flick) return;
  flick->SetActive(true);
  if (auto* animator = flick->GetComponent<engine::Animator>()) animator->Play(FLICK_STATE);
}

}  // namespace Kelvaran
