/*
 * Opens the asset bundle in the background and looks up sprites in it, falling back to the packed
 * resources. Until the callback has stored the bundle, FindSprite can answer from those resources
 * alone.
 */
#include "data/AssetBundleCenter.h"

#include "platform/services/Application.h"
#include "platform/store/Resources.h"

namespace Kelvaran {

void AssetBundleCenter::Initialize() {
  Singleton::Initialize();
  request = engine::AssetBundle::LoadFromFileAsync(engine::Application::streamingAssetsPath() + "/newbundle");
  // The singleton is never destroyed, so the callback may keep this.
  request->OnCompleted([this](const std::shared_ptr<engine::AssetBundle>& bundle) {
    // Stored before the flag is set, so IsDone cannot be true while the result is still missing.
    assetBundle = bundle;
    stored_ = true;
  });
}

std::shared_ptr<const engine::Sprite> AssetBundleCenter::FindSprite(std::string_view name) const {
  if (auto sprite = LoadAsset<engine::Sprite>(name)) return sprite;
  return engine::Resources::LoadSprite(name);
}

// A cleared request counts as finished, since stored_ already proves the completion.
bool AssetBundleCenter::IsDone() const { return stored_ && (!request || request->progress() >= 0.9f); }

}  // namespace Kelvaran
