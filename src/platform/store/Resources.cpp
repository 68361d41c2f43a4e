/*
 * Serves texts and sprites by name out of one pack held in a process-wide cache. Each lookup goes
 * through Pack(), which reads and parses the file on first use and again when packPath() changes,
 * unless Serve() has installed a pack directly. Sprites are kept once built and shared between
 * callers; texts are copied out on each call.
 */
#include "platform/store/Resources.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/services/Application.h"
#include "platform/store/PackFile.h"
#include "platform/store/PackedSprite.h"

namespace engine {
namespace {
struct Cache {
  std::string path;  // the pack the cache was filled from
  std::optional<PackFile> pack;
  bool served = false;  // pack was handed over by Serve, not read from path
  std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

// The pointer is into the cache, so it holds only until Serve() or a path change replaces the
// pack.
const PackFile* Pack() {
  Cache& cache = TheCache();
  if (cache.served) return &*cache.pack;
  const std::string path = Resources::packPath();
  if (cache.path == path) return cache.pack ? &*cache.pack : nullptr;
  // Recorded before reading, so a failure is remembered too: later calls for this path return null
  // without touching the disk or repeating the message.
  cache.path = path;
  cache.pack.reset();
  cache.sprites.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "zorblast: no packed resources at %s; build the zorblast_assets target\n", path.c_str());
    return nullptr;
  }
  std::ostringstream bytes;
  // Inserting an empty buffer sets failbit, so a zero-byte file ends here and never reaches Parse.
  if (!(bytes << in.rdbuf()) || in.bad()) {
    std::fprintf(stderr, "zorblast: cannot read the packed resources %s; rebuild the zorblast_assets target\n",
                 path.c_str());
    return nullptr;
  }
  std::string error;
  cache.pack = PackFile::Parse(std::move(bytes).str(), &error);
  if (!cache.pack)
    std::fprintf(stderr, "zorblast: the packed resources %s are broken (%s); rebuild the zorblast_assets target\n",
                 path.c_str(), error.c_str());
  return cache.pack ? &*cache.pack : nullptr;
}
}  // namespace

std::string Resources::packPath() { return Application::dataPath() + "/resources.pak"; }

std::optional<std::string> Resources::LoadText(std::string_view name) {
  const PackFile* pack = Pack();
  if (!pack) return std::nullopt;
  auto entry = pack->Find(name);
  if (!entry || entry->kind == kSprite) return std::nullopt;
  return std::string(entry->data);
}

std::shared_ptr<const Sprite> Resources::LoadSprite(std::string_view name) {
  // Must precede the sprite lookup, since it drops sprites that came from a previous path.
  const PackFile* pack = Pack();
  if (!pack) return nullptr;
  Cache& cache = TheCache();
  if (auto it = cache.sprites.find(name); it != cache.sprites.end()) return it->second;
  auto entry = pack->Find(name);
  if (!entry || entry->kind != kSprite) return nullptr;
  auto sprite = PackedSprite(*entry, "the packed resources");
  // Failures are not cached; the next request tries again.
  if (sprite) cache.sprites.emplace(std::string(name), sprite);
  return sprite;
}

std::vector<std::string> Resources::Names(std::string_view kind) {
  std::vector<std::string> names;
  if (const PackFile* pack = Pack())
    for (const auto& e : pack->Entries())
      if (kind.empty() || e.kind == kind) names.emplace_back(e.name);
  return names;
}

bool Resources::Available() { return Pack() != nullptr; }

void Resources::Serve(std::optional<PackFile> pack) {
  Cache& cache = TheCache();
  cache.served = pack.has_value();
  cache.pack = std::move(pack);
  // packPath() is never empty, so after Serve(std::nullopt) the next lookup reads from disk, even
  // if that path failed before.
  cache.path.clear();
  cache.sprites.clear();
}

}  // namespace engine
