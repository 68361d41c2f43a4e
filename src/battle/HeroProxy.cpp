/*
 * Awake ties each animation event name to the method of the same name, and the methods with a body
 * here pass the call on to the hero. The proxy keeps no pointer to the hero, so a newly made
 * avatar works without being told whom it belongs to.
 */
#include "battle/HeroProxy.h"

#include "battle/Hero.h"
#include "game/RuntimeGameobject.h"

namespace Kelvaran {
namespace {

// Looks the hero up anew on each call, so a replaced hero is found and an event that arrives while
// none is registered is dropped.
template <class Fn>
void WithHero(Fn&& fn) {
  if (Hero* hero = RuntimeGameobject::Instance().hero.get()) fn(*hero);
}

}  // namespace

void HeroProxy::Awake() {
  OnAnimationEvent("OnFastEndAttack", [this] { OnFastEndAttack(); });
  OnAnimationEvent("OnEndAttack", [this] { OnEndAttack(); });
  OnAnimationEvent("OnRageAttackHitPoint", [this] { OnRageAttackHitPoint(); });
  OnAnimationEvent("OnEndRageAttack", [this] { OnEndRageAttack(); });
  OnAnimationEvent("OnStartRebirth", [this] { OnStartRebirth(); });
  // Bound to an empty handler, as is ModifyComeonDirection below: the event is accepted and the
  // hero hears nothing of it.
  OnAnimationEvent("OnMiddleRebirth", [this] { OnMiddleRebirth(); });
  OnAnimationEvent("OnEndRebirth", [this] { OnEndRebirth(); });
  OnAnimationEvent("OnInvincibilityAnimationEnd", [this] { OnInvincibilityAnimationEnd(); });
  OnAnimationEvent("ModifyComeonDirection", [this] { ModifyComeonDirection(); });
  OnAnimationEvent("BigShakeCamera", [this] { BigShakeCamera(); });
}

void HeroProxy::OnFastEndAttack() { WithHero([](Hero& h) { h.OnFastEndAttack(); }); }
void HeroProxy::OnEndAttack() { WithHero([](Hero& h) { h.OnEndAttack(); }); }
void HeroProxy::OnRageAttackHitPoint() { WithHero([](Hero& h) { h.OnRageAttackHitPoint(); }); }
void HeroProxy::OnEndRageAttack() { WithHero([](Hero& h) { h.OnEndRageAttack(); }); }
void HeroProxy::OnStartRebirth() { WithHero([](Hero& h) { h.AnimationEventStartRebirth(); }); }
void HeroProxy::OnEndRebirth() { WithHero([](Hero& h) { h.AnimationEventEndRebirth(); }); }
void HeroProxy::OnInvincibilityAnimationEnd() { WithHero([](Hero& h) { h.OnInvincibilityAnimationEnd(); }); }
void HeroProxy::BigShakeCamera() { WithHero([](Hero& h) { h.BigShakeCamera(); }); }

}  // namespace Kelvaran
