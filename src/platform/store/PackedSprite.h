// A sprite entry of a pack (kind "sprite": PNG bytes, placement in the meta JSON) as an engine Sprite.
// The asset bundle and the packed resources hold sprites in the same form.
#pragma once
#include <memory>

#include "platform/store/PackFile.h"

namespace engine {

struct Sprite;

// Null (with one line on stderr) when the entry's meta is not a JSON object or holds a number out of
// its range (see Sprite::kMaxSide).
std::shared_ptr<const Sprite> PackedSprite(const PackFile::View& entry, const char* packName);

}  // namespace engine
