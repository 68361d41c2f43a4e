/*
 * Writes and reads the pack container. Write sorts the entries and computes the index size first,
 * so that every blob offset is known before a blob is appended. Parse walks the same index through
 * Reader, checks each slot against the file, sorts, and takes over the bytes last. Find and
 * Entries then cut views out of those bytes without copying blobs.
 */
#include "platform/store/PackFile.h"

#include <algorithm>

namespace engine {
namespace {
void PutU32(std::string& out, uint32_t v) {
  // Lowest byte first whatever the host's byte order: 300 (0x12C) goes out as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Bounds-checked cursor over the index; every read fails softly once past the end.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  uint64_t Uint(int width) {
    if (!Need(width)) return 0;
    uint64_t v = 0;
    // Bytes 01 02 00 00 give 0x0201 = 513. Without the unsigned char cast a byte of 0x80 or more
    // could sign-extend and set all the higher bits.
    for (int i = 0; i < width; ++i) v |= uint64_t(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
    pos_ += width;
    return v;
  }
  std::string Text() {
    const uint64_t n = Uint(4);
    if (!Need(n)) return {};
    std::string s(bytes_.substr(pos_, n));
    pos_ += n;
    return s;
  }

 private:
  bool Need(uint64_t n) {
    // Compares with the bytes left, because pos_ + n could wrap for a huge n. A failure is
    // permanent, so a caller can read a whole slot and test ok() once.
    if (ok_ && n <= bytes_.size() - pos_) return true;
    ok_ = false;
    return false;
  }
  std::string_view bytes_;
  size_t pos_ = 0;
  bool ok_ = true;
};

std::nullopt_t Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return std::nullopt;
}
}  // namespace

std::optional<std::string> PackFile::Write(std::vector<PackEntry> entries, std::string* error) {
  // Sorting puts equal names side by side, so the duplicate test needs only the previous entry.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].name.empty()) return Fail(error, "an entry has an empty name");
    if (i > 0 && entries[i].name == entries[i - 1].name)
      return Fail(error, "two entries are named \"" + entries[i].name + "\"");
  }
  // Magic, version and count take 4 bytes each. An entry adds two 4-byte lengths, its name and
  // kind, and four 8-byte fields: a single entry "a" of kind "text" gives 12 + 4 + 1 + 4 + 4 + 32
  // = 57, which is where its meta starts.
  uint64_t indexSize = 12;
  for (const auto& e : entries) indexSize += 4 + e.name.size() + 4 + e.kind.size() + 32;

  std::string out(kMagic);
  PutU32(out, kVersion);
  PutU32(out, static_cast<uint32_t>(entries.size()));
  uint64_t offset = indexSize;
  for (const auto& e : entries) {
    PutU32(out, static_cast<uint32_t>(e.name.size()));
    out += e.name;
    PutU32(out, static_cast<uint32_t>(e.kind.size()));
    out += e.kind;
    PutU64(out, offset);
    PutU64(out, e.meta.size());
    offset += e.meta.size();
    PutU64(out, offset);
    PutU64(out, e.data.size());
    offset += e.data.size();
  }
  // Must follow the order in which the offsets were handed out above: meta, then data, entry by
  // entry.
  for (const auto& e : entries) out += e.meta + e.data;
  return out;
}

std::optional<PackFile> PackFile::Parse(std::string bytes, std::string* error) {
  if (bytes.size() < 12 || std::string_view(bytes).substr(0, 4) != kMagic)
    return Fail(error, "not a pack file (bad magic)");
  Reader r(std::string_view(bytes).substr(4));
  const uint64_t version = r.Uint(4);
  if (version != kVersion)
    return Fail(error, "pack version " + std::to_string(version) + ", expected " + std::to_string(kVersion));
  const uint64_t count = r.Uint(4);
  PackFile pack;
  const auto within = [&](uint64_t offset, uint64_t size) {
    // Written as a subtraction because offset + size could wrap around and pass. An empty blob
    // exactly at the end of the file is accepted.
    return offset <= bytes.size() && size <= bytes.size() - offset;
  };
  for (uint64_t i = 0; i < count; ++i) {
    Slot s;
    s.name = r.Text();
    s.kind = r.Text();
    s.metaOffset = r.Uint(8);
    s.metaSize = r.Uint(8);
    s.dataOffset = r.Uint(8);
    s.dataSize = r.Uint(8);
    if (!r.ok()) return Fail(error, "truncated index at entry " + std::to_string(i));
    if (s.name.empty()) return Fail(error, "entry " + std::to_string(i) + " has an empty name");
    if (!within(s.metaOffset, s.metaSize) || !within(s.dataOffset, s.dataSize))
      return Fail(error, "entry \"" + s.name + "\" points outside the file");
    pack.index_.push_back(std::move(s));
  }
  // Sorted here whatever order the file has, since the binary search in Find depends on it.
  std::sort(pack.index_.begin(), pack.index_.end(), [](const Slot& a, const Slot& b) { return a.name < b.name; });
  for (size_t i = 1; i < pack.index_.size(); ++i)
    if (pack.index_[i].name == pack.index_[i - 1].name)
      return Fail(error, "two entries are named \"" + pack.index_[i].name + "\"");
  // Moved last, because the reader and within use bytes until here. Slots hold offsets, not views,
  // so they stay right when the string moves.
  pack.bytes_ = std::move(bytes);
  return pack;
}

PackFile::View PackFile::ViewOf(const Slot& s) const {
  const std::string_view all(bytes_);
  return View{s.name, s.kind, all.substr(s.metaOffset, s.metaSize), all.substr(s.dataOffset, s.dataSize)};
}

std::optional<PackFile::View> PackFile::Find(std::string_view name) const {
  auto it = std::lower_bound(index_.begin(), index_.end(), name,
                             [](const Slot& s, std::string_view n) { return s.name < n; });
  // lower_bound stops at the first name not less than the wanted one, which may be a different
  // name.
  if (it == index_.end() || it->name != name) return std::nullopt;
  return ViewOf(*it);
}

std::vector<PackFile::View> PackFile::Entries() const {
  std::vector<View> out;
  out.reserve(index_.size());
  for (const auto& s : index_) out.push_back(ViewOf(s));
  return out;
}

}  // namespace engine
