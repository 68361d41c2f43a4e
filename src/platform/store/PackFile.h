// The container behind the packed resources ("resources.pak") and the asset bundle ("newbundle").
//
// Layout, all integers little-endian, offsets absolute from the start of the file:
//
//   magic    4 bytes  "ZPAK"
//   version  u32      1
//   count    u32      number of entries
//   index    count times, sorted by name:
//              u32 nameSize, name bytes (UTF-8, unique, not empty)
//              u32 kindSize, kind bytes ("text", "table", "json" in resources; "sprite", "template",
//                                        "text" in the bundle)
//              u64 metaOffset, u64 metaSize   (JSON describing the entry; empty for plain text)
//              u64 dataOffset, u64 dataSize   (the asset's bytes: text, PNG, JSON)
//   blobs    meta and data of each entry, in index order
//
// This file has no engine dependencies: the build-time packer compiles it too, so writer and reader
// can never disagree about the format.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PackEntry {
  std::string name;
  std::string kind;
  std::string meta;
  std::string data;
};

class PackFile {
 public:
  static constexpr std::string_view kMagic = "ZPAK";
  static constexpr uint32_t kVersion = 1;

  // Serialises entries into container bytes. Fails (nullopt, reason in *error) on an empty or
  // duplicate name.
  static std::optional<std::string> Write(std::vector<PackEntry> entries, std::string* error);
  // Takes ownership of container bytes and checks every size and offset. Fails (nullopt, reason in
  // *error) on a bad magic or version, a truncated index, a blob outside the file or a duplicate name.
  static std::optional<PackFile> Parse(std::string bytes, std::string* error);

  struct View {
    std::string_view name;
    std::string_view kind;
    std::string_view meta;
    std::string_view data;
  };
  // Entry by name; the views live as long as this PackFile.
  std::optional<View> Find(std::string_view name) const;
  // Every entry, sorted by name.
  std::vector<View> Entries() const;
  size_t size() const { return index_.size(); }

  PackFile(const PackFile& other) = delete;
  PackFile& operator=(const PackFile&) = delete;
  PackFile(PackFile&&) = default;
  PackFile& operator=(PackFile&&) = default;

 private:
  struct Slot {
    std::string name;
    std::string kind;
    uint64_t metaOffset = 0, metaSize = 0, dataOffset = 0, dataSize = 0;
  };
  PackFile() = default;
  View ViewOf(const Slot& s) const;
  std::string bytes_;
  std::vector<Slot> index_;  // sorted by name
};

}  // namespace engine
