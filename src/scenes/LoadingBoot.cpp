/*
 * Start does the one-time setup and first touches the bundle center, then Update polls that center
 * each frame until scene 1 can be requested.
 */
#include "scenes/LoadingBoot.h"

#include "data/AssetBundleCenter.h"
#include "data/GameProperty.h"
#include "data/Util.h"
#include "platform/core/Trace.h"
#include "platform/services/Application.h"
#include "services/GACenter.h"

namespace scenes {

void LoadingBoot::Start() {
  Kelvaran::GACenter::Instance().CheckDependency();
  engine::Application::SetTargetFrameRate(60);
  engine::Application::SetSleepTimeout(-1);
  Kelvaran::Util::ChooseLanguageAtStart();
  Kelvaran::GameProperty::Instance().AddSessionCount();
  Kelvaran::AssetBundleCenter::Instance();  // starts opening the bundle
}

void LoadingBoot::Update() {
  // Keeping the operation in load_ stops later frames from requesting the scene again.
  if (!load_ && Kelvaran::AssetBundleCenter::Instance().IsDone()) {
    load_ = engine::SceneManager::LoadSceneAsync(1);
    engine::Trace::Event("loading", {{"bundle", "ready"}});
  }
}

}  // namespace scenes
