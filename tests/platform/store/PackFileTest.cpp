// The pack container: what is written reads back, and damaged bytes are refused rather than trusted.
#include "platform/store/PackFile.h"

#include <gtest/gtest.h>

namespace {
using engine::PackEntry;
using engine::PackFile;

// Builds packs in memory with PackFile::Write and hands the bytes to PackFile::Parse, so no test
// here needs a file on disk. This helper reports a failed write with its message and then returns
// an empty string, which Parse refuses as bad magic. The damage test starts from one good pack and
// changes or cuts it once per case.
std::string Bytes(std::vector<PackEntry> entries) {
  std::string error;
  auto bytes = PackFile::Write(std::move(entries), &error);
  EXPECT_TRUE(bytes) << error;
  return bytes.value_or("");
}

TEST(PackFile, RoundTripsEntriesSortedByName) {
  // Longer than 65535 bytes, so a data size kept in 16 bits would not survive the round trip.
  const std::string big(70'001, 'x');
  auto pack = PackFile::Parse(Bytes({{"zeta", "text", "", big},
                                     {"alpha", "sprite", R"({"width":4})", std::string("\x89PNG\0", 5)},
                                     {"empty", "template", "", ""}}),
                              nullptr);
  ASSERT_TRUE(pack);
  ASSERT_EQ(pack->size(), 3u);
  const auto entries = pack->Entries();
  EXPECT_EQ(entries[0].name, "alpha");
  EXPECT_EQ(entries[1].name, "empty");
  EXPECT_EQ(entries[2].name, "zeta");

  const auto alpha = pack->Find("alpha");
  ASSERT_TRUE(alpha);
  EXPECT_EQ(alpha->kind, "sprite");
  EXPECT_EQ(alpha->meta, R"({"width":4})");
  EXPECT_EQ(alpha->data, std::string("\x89PNG\0", 5));
  EXPECT_EQ(pack->Find("zeta")->data, big);
  EXPECT_EQ(pack->Find("empty")->data, "");
  // A prefix of a stored name must not match it.
  EXPECT_FALSE(pack->Find("alph"));
  EXPECT_FALSE(pack->Find(""));
}

TEST(PackFile, WriteRefusesEmptyAndDuplicateNames) {
  std::string error;
  EXPECT_FALSE(PackFile::Write({{"", "text", "", "x"}}, &error));
  EXPECT_NE(error.find("empty name"), std::string::npos) << error;
  // The two entries named "a" have "b" between them, so comparing neighbours in the order given
  // would not find the clash.
  EXPECT_FALSE(PackFile::Write({{"a", "text", "", "1"}, {"b", "text", "", ""}, {"a", "json", "", "2"}}, &error));
  EXPECT_NE(error.find("\"a\""), std::string::npos) << error;
}

// Two entries, "a" then "b": the header is 12 bytes, entry "a" spans bytes 12-56 (its data size is the
// u64 at 49), and the name of "b" is the byte at 61.
TEST(PackFile, ParseRefusesDamagedBytes) {
  const std::string good = Bytes({{"a", "text", "", "hello"}, {"b", "text", "", "!"}});
  ASSERT_TRUE(PackFile::Parse(good, nullptr));
  // Works on a copy, so the damage of one case does not reach the next. For example, patched(61,
  // 'a') renames "b" to "a", and patched(55, 0x7f) raises the size of "hello" from 5 to far beyond
  // the file.
  const auto patched = [&](size_t at, char value) {
    std::string b = good;
    b[at] = value;
    return b;
  };
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty file", "", "bad magic"},
      {"bad magic", patched(0, 'X'), "bad magic"},
      {"other version", patched(4, 2), "version 2"},
      {"truncated index", good.substr(0, 30), "truncated"},
      {"data past the end", patched(49 + 6, 0x7f), "outside the file"},
      {"offset past the end", patched(41 + 7, 0x01), "outside the file"},
      {"duplicate name", patched(61, 'a'), "two entries"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so a reason left by an earlier one cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(PackFile::Parse(c.bytes, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
