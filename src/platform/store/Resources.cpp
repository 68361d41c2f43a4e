#include "platform/store/Resources.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/services/Application.h"
#include "platform/store/PackFile.h"

namespace engine {
namespace {
struct Cache {
  std::string path;  // the pack the cache was filled from
  std::optional<PackFile> pack;
};

const PackFile* Pack() {
  static Cache cache;
  const std::string path = Resources::packPath();
  if (cache.path == path) return cache.pack ? &*cache.pack : nullptr;
  cache.path = path;
  cache.pack.reset();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "zorblast: no packed resources at %s; build the zorblast_assets target\n", path.c_str());
    return nullptr;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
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
  if (!entry) return std::nullopt;
  return std::string(entry->data);
}

std::vector<std::string> Resources::Names(std::string_view kind) {
  std::vector<std::string> names;
  if (const PackFile* pack = Pack())
    for (const auto& e : pack->Entries())
      if (kind.empty() || e.kind == kind) names.emplace_back(e.name);
  return names;
}

}  // namespace engine
