// Opens the game's one asset bundle ("newbundle" in the streaming-assets folder) at first use and hands
// out its sprites and templates by name.
#pragma once
#include <memory>
#include <string_view>

#include "data/Singleton.h"
#include "platform/store/AssetBundle.h"
#include "platform/store/AssetBundleCreateRequest.h"

namespace Kelvaran {

class AssetBundleCenter : public Singleton<AssetBundleCenter> {
 public:
  // Empty until the open completes (and after a failed open).
  std::shared_ptr<engine::AssetBundle> assetBundle;
  // The pending open; the loading scene clears it once it no longer watches the progress.
  std::shared_ptr<engine::AssetBundleCreateRequest> request;

  // Starts opening the bundle; the completion stores it in assetBundle on the main thread.
  void Initialize() override;

  // True once the open has completed and its result is stored. Progress alone (0.9 or more) is not
  // enough: the bytes can be in while the bundle has not reached the main thread yet, and an asset asked
  // for in that gap would come back empty.
  bool IsDone() const;

  // The asset of that name and type (engine::Sprite, engine::Template); null when the bundle lacks it.
  // The sprite of that name from the bundle, else from the packed resources (which hold the loading
  // scene's few, drawn before the bundle is open); null when neither has it.
  std::shared_ptr<const engine::Sprite> FindSprite(std::string_view name) const;

  template <class T>
  typename engine::BundleAsset<T>::Handle LoadAsset(std::string_view name) const {
    if (!assetBundle) return nullptr;
    return assetBundle->template LoadAsset<T>(name);
  }

 private:
  friend class Singleton<AssetBundleCenter>;
  AssetBundleCenter() = default;
  bool stored_ = false;
};

}  // namespace Kelvaran
