#include "startup/IntroScene.h"

#include <algorithm>

#include "data/AssetBundleCenter.h"
#include "data/GameProperty.h"
#include "data/Util.h"
#include "platform/core/Debug.h"
#include "platform/core/TexturePreload.h"
#include "platform/core/Trace.h"
#include "platform/services/Application.h"
#include "services/AdMobController.h"
#include "services/AdMobRewardADController.h"
#include "services/GACenter.h"
#include "startup/GameConfig.h"

namespace Kelvaran {

void IntroScene::Awake() {
  GACenter::Instance().CheckDependency();
  engine::Application::SetTargetFrameRate(60);
  engine::Application::SetSleepTimeout(-1);  // never dim
  Util::ChooseLanguageAtStart();
  GameProperty::Instance().AddSessionCount();
  Util::ApplyStoredLanguage();
  engine::Debug::SetLogEnabled(false);
  AdMobRewardADController::Instance().InitMobileAds();
  // The first use of the interstitial controller also reads the stored advertising switch.
  AdMobController::Instance().MakeStartInterstitial();
  GameConfig::Instance();  // the advertising switch of the configuration an earlier start stored
  if (tapToStartObject) tapToStartObject->SetActive(false);
}

void IntroScene::Start() {
  if (titleSpriteRenderer) titleSpriteRenderer->SetSprite(enTitle);
  if (title2SpriteRenderer) title2SpriteRenderer->SetSprite(enTitle);
  for (auto& [text, key] : localizedTexts)
    if (text) text->SetText(Util::LocalizedText(key));
}

void IntroScene::ShowPercent(int percent) {
  if (loadingText) loadingText->SetText(std::to_string(percent) + "%");
  if (loadingGauge) loadingGauge->SetFillAmount(static_cast<float>(percent) / 100.0f);
}

void IntroScene::Update() {
  switch (loadingStatus) {
    case LOADING_STATUS::BUNDLE: {
      AssetBundleCenter& bundles = AssetBundleCenter::Instance();  // the first access starts the open
      if (bundles.IsDone()) {
        asyncOperation = engine::SceneManager::LoadSceneAsync(1);
        asyncOperation->allowSceneActivation = false;
        ShowPercent(90);
        loadingStatus = LOADING_STATUS::SCENE;
        bundles.request.reset();
        // Every sprite of the bundle becomes a texture while this screen shows, so the main scene's
        // first frames decode nothing (headless: complete at once).
        if (bundles.assetBundle) engine::TexturePreload::Begin(bundles.assetBundle->GetAllAssetNames());
      } else {
        const float p = bundles.request ? bundles.request->progress() : 0.0f;
        // Capped below 90 so the display never goes back when the scene load starts.
        ShowPercent(std::min(89, static_cast<int>(p * 100.0f)));
      }
      break;
    }
    case LOADING_STATUS::SCENE: {
      // The scene load holds at 0.9; the textures count up to 1. The tap is offered when both are there.
      const float scene = asyncOperation->progress();
      const float textures = engine::TexturePreload::Progress();
      if (scene >= 0.9f && textures >= 1.0f) {
        loadingStatus = LOADING_STATUS::ALL_SUCCESS;
        ShowPercent(100);
        if (loadingAnimator) loadingAnimator->SetEnabled(false);
        if (tapToStartObject) tapToStartObject->SetActive(true);
        engine::Trace::Event("loading", {{"progress", 100}});
      } else {
        // The lesser of the two, so the display never goes back; with the textures ready it is the
        // scene load alone.
        ShowPercent(std::min(99, 90 + static_cast<int>(std::min(scene, 0.9f * textures) * 10.0f)));
      }
      break;
    }
    case LOADING_STATUS::ALL_SUCCESS:
      break;
  }
}

void IntroScene::LoadMainScene() {
  if (loadingStatus != LOADING_STATUS::ALL_SUCCESS || !asyncOperation || asyncOperation->allowSceneActivation) return;
  ShowPercent(100);
  asyncOperation->allowSceneActivation = true;
  activationAllowed_ = true;
}

void IntroScene::OnDestroy() {
  // The loading scene goes away when the held-back main scene activates.
  if (activationAllowed_ && engine::SceneManager::IsRegistered(1))
    engine::Trace::Event("loading", {{"entered", true}});
}

}  // namespace Kelvaran
