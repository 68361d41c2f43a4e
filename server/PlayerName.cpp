/*
 * Checks a player's name in a single pass: Next decodes one UTF-8 code point, Allowed tests it
 * against the permitted ranges, and Fault tracks spacing and counts characters, returning the
 * first reason it meets.
 */
#include "PlayerName.h"

namespace zorblast::server::PlayerName {
namespace {

// The next code point of UTF-8 text, or -1 for a malformed, overlong or surrogate sequence.
long Next(const std::string& text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || at + size_t(length) > text.size()) return -1;
  // Keeps the lead byte's payload bits: ED 95 9C has length 3, so the mask is 0x0f and the result
  // is U+D55C.
  long cp = length == 1 ? lead : lead & (0x7f >> length);
  for (int i = 1; i < length; ++i) {
    if ((byte(at + size_t(i)) & 0xc0) != 0x80) return -1;
    cp = (cp << 6) | (byte(at + size_t(i)) & 0x3f);
  }
  // Indexed by length. C0 AF decodes to 0x2F, below the 0x80 that two bytes must reach, so it is
  // refused as overlong.
  static const long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[length] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return -1;
  at += size_t(length);
  return cp;
}

bool Allowed(long cp) {
  return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') || cp == '_' ||
         cp == '-' || cp == '.' || cp == ' ' || (cp >= 0xac00 && cp <= 0xd7a3);
}

}  // namespace

std::optional<std::string> Fault(const std::string& name) {
  const std::string length = "a name is " + std::to_string(kMinCharacters) + " to " + std::to_string(kMaxCharacters) +
                             " characters";
  if (name.size() > kMaxCharacters * 4) return length;
  size_t count = 0;
  // Starting as if after a space makes a leading space fail the test for two in a row.
  long previous = ' ';
  for (size_t at = 0; at < name.size();) {
    const long cp = Next(name, at);
    if (cp < 0 || !Allowed(cp))
      return std::string("a name holds only letters, digits, Hangul, '_', '-', '.' and single spaces");
    if (cp == ' ' && previous == ' ') return std::string("a name has no space at its ends and no two in a row");
    previous = cp;
    ++count;
  }
  // An empty name also gets here with previous still a space; the count test sends it on to the
  // length message.
  if (previous == ' ' && count > 0) return std::string("a name has no space at its ends and no two in a row");
  if (count < kMinCharacters || count > kMaxCharacters) return length;
  return std::nullopt;
}

}  // namespace zorblast::server::PlayerName
