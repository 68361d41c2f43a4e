// Packed text assets, looked up by name (the asset's file name without its extension).
//
// The build packs every text asset into "resources.pak" (see PackFile.h) in Application::dataPath().
// The pack is read whole on first use and again whenever the data folder changes. A missing or broken
// pack is an installation error: it is reported once on stderr and then reads as empty.
//
// Main thread only.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
 public:
  // Kinds of packed text assets, from the source file's extension.
  static constexpr std::string_view kTable = "table";  // .csv
  static constexpr std::string_view kJson = "json";    // .json
  static constexpr std::string_view kText = "text";    // anything else

  // The whole text of the asset called name; nullopt when the pack has no such asset.
  static std::optional<std::string> LoadText(std::string_view name);
  // Names of every packed asset, or of those of one kind, sorted.
  static std::vector<std::string> Names(std::string_view kind = {});
  // The pack file the lookups read.
  static std::string packPath();
};

}  // namespace engine
