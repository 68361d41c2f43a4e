// A sprite entry's meta as an engine Sprite: the placement the packer writes is taken as it stands, and a
// number that does not fit its field refuses the sprite instead of being converted (a fuzzed bundle found
// a width of 67777777777777 turned into an int).
#include "platform/store/PackedSprite.h"

#include <gtest/gtest.h>

#include "platform/media/Sprite.h"

namespace {
using engine::PackedSprite;
using engine::Sprite;

std::shared_ptr<const Sprite> FromMeta(const std::string& meta) {
  return PackedSprite({"hero", "sprite", meta, "png bytes"}, "the test pack");
}

TEST(PackedSprite, TakesThePlacementAndDefaultsWhatIsMissing) {
  const auto full =
      FromMeta(R"({"width": 16384, "height": 2, "pixelsPerUnit": 50, "pivot": [0.5, 0], "border": [1, 2, 3, 4]})");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->name, "hero");
  EXPECT_EQ(full->width, Sprite::kMaxSide);
  EXPECT_EQ(full->height, 2);
  EXPECT_FLOAT_EQ(full->pixelsPerUnit, 50);
  EXPECT_EQ(full->pivot, engine::Vector2(0.5f, 0));
  EXPECT_EQ(full->border, (Sprite::Border{1, 2, 3, 4}));
  EXPECT_EQ(full->png, "png bytes");

  // Fields that are absent or not numbers keep the defaults.
  const auto bare = FromMeta(R"({"width": "wide", "pivot": [0.25], "border": "none"})");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->width, 0);
  EXPECT_EQ(bare->height, 0);
  EXPECT_FLOAT_EQ(bare->pixelsPerUnit, 100);
  EXPECT_EQ(bare->pivot, engine::Vector2(0.25f, 0.5f));
  EXPECT_EQ(bare->border, Sprite::Border{});
}

TEST(PackedSprite, ANumberOutOfItsRangeIsBrokenMetadata) {
  const char* const cases[] = {
      R"({"width": 67777777777777, "height": 2})",  // the fuzzed bundle's
      R"({"width": 3, "height": 1e300})",
      R"({"width": 16385, "height": 2})",
      R"({"width": -1, "height": 2})",
      R"({"width": 2.5, "height": 2})",
      R"({"width": 3, "height": 2, "pixelsPerUnit": 1e39})",
      R"({"width": 3, "height": 2, "pivot": [0.5, -1e300]})",
      R"({"width": 3, "height": 2, "border": [0, 0, 1e40, 0]})",
      R"(["not", "an", "object"])",
  };
  for (const char* meta : cases) {
    testing::internal::CaptureStderr();
    const auto sprite = FromMeta(meta);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(sprite) << meta;
    EXPECT_NE(err.find("sprite \"hero\" of the test pack has broken metadata"), std::string::npos) << meta << err;
  }
}

}  // namespace
