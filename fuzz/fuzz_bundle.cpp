// The asset bundle reader: any bytes are refused, or every asset can be asked for as a sprite, a text
// and a template without harm (a broken sprite entry reads as no sprite).
#include "FuzzSupport.h"
#include "platform/media/Sprite.h"
#include "platform/store/AssetBundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto bundle = engine::AssetBundle::LoadFromMemory(std::string(fuzz::Text(data, size)), &error);
  if (!bundle) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  for (const auto& name : bundle->GetAllAssetNames()) {
    FUZZ_CHECK(bundle->Contains(name));
    (void)bundle->LoadAsset<engine::Sprite>(name);
    (void)bundle->LoadAsset<engine::Template>(name);
    (void)bundle->LoadText(name);
  }
  return 0;
}
