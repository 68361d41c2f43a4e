// The asset bundle: the file "newbundle" in Application::streamingAssetsPath(), a pack (see PackFile.h)
// whose entries are sprites, templates and texts.
//
//   kind       data                          meta
//   "sprite"   PNG bytes                     {"width", "height", "pixelsPerUnit", "pivot": [x, y],
//                                             "border": [left, bottom, right, top]}
//   "template" JSON data of the template     empty
//   "text"     the text                      empty
//
// A template entry names a template that the scene wiring registers (Templates); the bundle says which
// of them it provides and carries their data: the bundle hands out the registered builder with the
// bundle's data.
//
// Main thread only, except the worker that LoadFromFileAsync starts.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/store/PackFile.h"

namespace engine {

struct Sprite;
class Template;
class AssetBundleCreateRequest;

// What LoadAsset<T> hands out for each loadable type.
template <class T>
struct BundleAsset;
template <>
struct BundleAsset<Sprite> {
  using Handle = std::shared_ptr<const Sprite>;
};
template <>
struct BundleAsset<Template> {
  using Handle = const Template*;
};

class AssetBundle {
 public:
  static constexpr std::string_view kSprite = "sprite";
  static constexpr std::string_view kTemplate = "template";
  static constexpr std::string_view kText = "text";

  // Main thread: starts reading path on a worker thread. The request reports real progress while the
  // bytes come in; its completion (bundle or failure) is delivered on the main thread by the
  // MainThreadDispatcher at the next frame in deterministic runs, at the first frame after the read
  // otherwise.
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
  // Reads and parses path now; null (reason in *error) when it cannot be read or is not a bundle.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, std::string* error = nullptr);
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::string bytes, std::string* error = nullptr);

  // The asset called name of type T; null when the bundle holds no such asset. A template is handed out
  // only when the bundle lists it and the scene wiring has registered it; it carries the bundle's data
  // (the registered data when the bundle's entry is empty).
  template <class T>
  typename BundleAsset<T>::Handle LoadAsset(std::string_view name) const;
  // The data of a text or template entry; nullopt for a sprite or a missing name.
  std::optional<std::string> LoadText(std::string_view name) const;
  bool Contains(std::string_view name) const { return pack_.Find(name).has_value(); }
  std::vector<std::string> GetAllAssetNames() const;

 private:
  explicit AssetBundle(PackFile pack) : pack_(std::move(pack)) {}
  PackFile pack_;
  mutable std::unordered_map<std::string, std::shared_ptr<const Sprite>> sprites_;
  mutable std::unordered_map<std::string, std::shared_ptr<const Template>> templates_;
};

template <>
std::shared_ptr<const Sprite> AssetBundle::LoadAsset<Sprite>(std::string_view name) const;
template <>
const Template* AssetBundle::LoadAsset<Template>(std::string_view name) const;

}  // namespace engine
