/*
 * Moves the mole's root along a curve during its attack. OnAttack sets the curve's three points,
 * Update steps it, and the delegate bound in SetUp writes the resulting position to the root.
 */
#include "battle/AIMole.h"

#include "battle/Background.h"
#include "battle/Hero.h"
#include "battle/Tags.h"
#include "game/RuntimeGameobject.h"
#include "platform/physics/Collider2D.h"
#include "services/AudioController.h"

namespace Kelvaran {

void AIMole::SetUp() {
  AIBase::SetUp();
  // The fresh controller has no callbacks, so the delegate must be bound after this line.
  bezierController = BezierController{};
  bezierController.lerpDelegate = [this](engine::Vector3 p) { Root().SetPosition(p); };
}

void AIMole::Update() {
  AIBase::Update();
  if (!HeroIs(Hero::DEAD)) bezierController.Tick();
}

void AIMole::OnAttack() {
  // The jump starts during the skill too.
  BeginAttack();
  AudioController::Play(&AudioController::attackBySword);
  engine::GameObject* center = nullptr;
  if (Background* background = RuntimeGameobject::Instance().background.get())
    center = (left ? background->leftMoleCenter : background->rightMoleCenter).get();
  // Without a centre the control point equals the start: the path is straight and slow at first, a
  // quarter covered at half time.
  const engine::Vector3 control = center ? center->transform().position() : Root().position();
  const engine::Vector3 target = hero ? hero->Position() : engine::Vector3::zero();
  bezierController.Lerp(Root().position(), target, control, JUMP_TIME);
}

void AIMole::KnockBack() {
  AIBase::KnockBack();
  bezierController.Stop();
}

void AIMole::OnDead() {
  AIBase::OnDead();
  bezierController.Stop();
}

void AIMole::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!other.gameObject().CompareTag(Tags::HERO)) return;
  EndAttack();
  didSuccessAttack = true;
  PlayState("win");
}

}  // namespace Kelvaran
