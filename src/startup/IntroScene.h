// The loading scene's driver: prepares the process-wide services, shows the bundle open and the main
// scene's background load as a percentage, and enters the main scene on the player's tap.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Kelvaran {

class IntroScene : public engine::Component {
 public:
  enum class LOADING_STATUS { BUNDLE = 0, SCENE = 1, ALL_SUCCESS = 2 };

  LOADING_STATUS loadingStatus = LOADING_STATUS::BUNDLE;
  std::shared_ptr<engine::AsyncOperation> asyncOperation;
  engine::Ref<engine::ui::Text> loadingText;
  engine::Ref<engine::Animator> loadingAnimator;
  engine::Ref<engine::GameObject> tapToStartObject;
  engine::Ref<engine::SpriteRenderer> titleSpriteRenderer;
  engine::Ref<engine::SpriteRenderer> title2SpriteRenderer;
  std::string enTitle;
  // The progress bar's filled image; follows the percentage.
  engine::Ref<engine::ui::Image> loadingGauge;
  // Texts filled from their keys once the display language has been chosen.
  std::vector<std::pair<engine::Ref<engine::ui::Text>, std::string>> localizedTexts;

  // The tap-to-start input: lets the held-back main scene take over once everything is loaded.
  void LoadMainScene();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowPercent(int percent);
  bool activationAllowed_ = false;
};

}  // namespace Kelvaran
