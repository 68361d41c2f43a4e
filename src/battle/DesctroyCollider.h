// Scenery trigger that removes whatever enters it: it destroys the parent object of the other body
// (an enemy's root).
#pragma once
#include "platform/core/Component.h"

namespace Kelvaran {

class DesctroyCollider : public engine::Component {
 public:
  void OnTriggerEnter2D(engine::Collider2D& other) override;

 protected:
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
