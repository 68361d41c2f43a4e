// Packed resources, looked up by name (the asset's file name without its extension): the text assets
// and the few sprites the loading scene draws before the asset bundle is open.
//
// The build packs them into "resources.pak" (see PackFile.h) in Application::dataPath(). The pack is
// read whole on first use and again whenever the data folder changes. A missing or broken pack is an
// installation error: it is reported once on stderr and then reads as empty; Available() tells a
// caller that cannot go on without it.
//
// Main thread only.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Sprite;
class PackFile;

class Resources {
 public:
  // Kinds of packed assets, from the source file's extension.
  static constexpr std::string_view kTable = "table";    // .csv
  static constexpr std::string_view kJson = "json";      // .json
  static constexpr std::string_view kText = "text";      // anything else
  static constexpr std::string_view kSprite = "sprite";  // .png (placement in a .sprite.json beside it)

  // The whole text of the asset called name; nullopt when the pack has no such text asset.
  static std::optional<std::string> LoadText(std::string_view name);
  // The packed sprite called name; null when the pack has none.
  static std::shared_ptr<const Sprite> LoadSprite(std::string_view name);
  // Names of every packed asset, or of those of one kind, sorted.
  static std::vector<std::string> Names(std::string_view kind = {});
  // Whether the pack reads (reporting once on stderr when it does not).
  static bool Available();
  // The pack file the lookups read.
  static std::string packPath();
  // From now on the lookups read this pack instead of the data folder's (the packer runs the game's
  // parsers over a pack before it writes it); nullopt goes back to the data folder.
  static void Serve(std::optional<PackFile> pack);
};

}  // namespace engine
