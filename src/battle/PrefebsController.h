// Effect templates and sprites that other components create or show.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"

namespace Kelvaran {

class PrefebsController : public engine::Component {
 public:
  const engine::Template* bomeEffect = nullptr;
  const engine::Template* buyCostumeEffect = nullptr;
  std::string upgradeOnSprite;
  std::string upgradeOffSprite;
  const engine::Template* pangEffect = nullptr;

 protected:
  void Awake() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
