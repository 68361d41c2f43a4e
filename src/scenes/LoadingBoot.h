// The loading scene's start-up: counts the session, starts the analytics check and the bundle open,
// then loads the main scene in the background and enters it once it is ready.
#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/SceneManager.h"

namespace scenes {

class LoadingBoot : public engine::Component {
 protected:
  void Start() override;
  void Update() override;

 private:
  std::shared_ptr<engine::AsyncOperation> load_;
};

}  // namespace scenes
