#include "platform/store/PackedSprite.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/media/Sprite.h"

namespace engine {
namespace {
// Reads the numbers of a sprite's meta. A field that is absent or not a number keeps its default; a
// number that does not fit where it goes (a float past its range, a side that is not a whole number of
// pixels up to Sprite::kMaxSide) makes the whole meta broken, since converting it would be undefined.
class MetaReader {
 public:
  explicit MetaReader(const nlohmann::json& meta) : meta_(meta) {}

  bool broken() const { return broken_; }

  float Number(const char* key, float fallback) {
    auto it = meta_.find(key);
    return it != meta_.end() && it->is_number() ? Fit(*it) : fallback;
  }

  float Element(const char* key, size_t i, float fallback) {
    auto it = meta_.find(key);
    return it != meta_.end() && it->is_array() && i < it->size() && (*it)[i].is_number() ? Fit((*it)[i]) : fallback;
  }

  int Side(const char* key) {
    auto it = meta_.find(key);
    if (it == meta_.end() || !it->is_number()) return 0;
    const double v = it->get<double>();
    if (!(v >= 0 && v <= Sprite::kMaxSide) || v != std::floor(v)) {
      broken_ = true;
      return 0;
    }
    return static_cast<int>(v);
  }

 private:
  float Fit(const nlohmann::json& number) {
    const double v = number.get<double>();
    if (!(std::fabs(v) <= std::numeric_limits<float>::max())) {
      broken_ = true;
      return 0;
    }
    return static_cast<float>(v);
  }

  const nlohmann::json& meta_;
  bool broken_ = false;
};
}  // namespace

std::shared_ptr<const Sprite> PackedSprite(const PackFile::View& entry, const char* packName) {
  const auto meta = nlohmann::json::parse(entry.meta, nullptr, /*allow_exceptions=*/false);
  auto sprite = std::make_shared<Sprite>();
  bool broken = !meta.is_object();
  if (!broken) {
    MetaReader read(meta);
    sprite->width = read.Side("width");
    sprite->height = read.Side("height");
    sprite->pixelsPerUnit = read.Number("pixelsPerUnit", 100.0f);
    sprite->pivot = {read.Element("pivot", 0, 0.5f), read.Element("pivot", 1, 0.5f)};
    sprite->border = {read.Element("border", 0, 0), read.Element("border", 1, 0), read.Element("border", 2, 0),
                      read.Element("border", 3, 0)};
    broken = read.broken();
  }
  if (broken) {
    std::fprintf(stderr, "zorblast: sprite \"%.*s\" of %s has broken metadata; rebuild it\n",
                 static_cast<int>(entry.name.size()), entry.name.data(), packName);
    return nullptr;
  }
  sprite->name = std::string(entry.name);
  sprite->png = std::string(entry.data);
  return sprite;
}

}  // namespace engine
