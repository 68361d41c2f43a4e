/*
 * Builds a Sprite from a pack entry: placement numbers come from the meta JSON, with a default for
 * each one that is absent or not a number, and the image bytes are copied undecoded.
 */
#include "platform/store/PackedSprite.h"

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/media/Sprite.h"

namespace engine {
namespace {
float NumberOr(const nlohmann::json& meta, const char* key, float fallback) {
  auto it = meta.find(key);
  return it != meta.end() && it->is_number() ? it->get<float>() : fallback;
}

float ElementOr(const nlohmann::json& meta, const char* key, size_t i, float fallback) {
  // A pivot of [0.25] gives 0.25 for index 0 and the fallback for index 1.
  auto it = meta.find(key);
  return it != meta.end() && it->is_array() && i < it->size() && (*it)[i].is_number() ? (*it)[i].get<float>()
                                                                                      : fallback;
}
}  // namespace

std::shared_ptr<const Sprite> PackedSprite(const PackFile::View& entry, const char* packName) {
  const auto meta = nlohmann::json::parse(entry.meta, nullptr, /*allow_exceptions=*/false);
  // A failed parse yields a discarded value, which is not an object, so this also catches
  // malformed or empty meta.
  if (!meta.is_object()) {
    std::fprintf(stderr, "zorblast: sprite \"%.*s\" of %s has broken metadata; rebuild it\n",
                 static_cast<int>(entry.name.size()), entry.name.data(), packName);
    return nullptr;
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->name = std::string(entry.name);
  sprite->width = static_cast<int>(NumberOr(meta, "width", 0));
  sprite->height = static_cast<int>(NumberOr(meta, "height", 0));
  sprite->pixelsPerUnit = NumberOr(meta, "pixelsPerUnit", 100.0f);
  sprite->pivot = {ElementOr(meta, "pivot", 0, 0.5f), ElementOr(meta, "pivot", 1, 0.5f)};
  sprite->border = {ElementOr(meta, "border", 0, 0), ElementOr(meta, "border", 1, 0), ElementOr(meta, "border", 2, 0),
                    ElementOr(meta, "border", 3, 0)};
  // Copied because the entry's views end with the pack, while the shared sprite may outlive it.
  sprite->png = std::string(entry.data);
  return sprite;
}

}  // namespace engine
