/*
 * Checks the text of codes and installs, draws new codes from OpenSSL's random bytes and shortens
 * a keyed hash of a text into a tag. Nothing is kept between calls.
 */
#include "CouponCode.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstring>

namespace zorblast::server::CouponCode {

bool IsWellFormed(const std::string& code) {
  if (code.empty() || code.size() > kMaxLength) return false;
  for (unsigned char c : code)
    if (c <= 0x20 || c >= 0x7f) return false;
  return true;
}

bool IsInstallId(const std::string& text) {
  if (text.size() != 32) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::optional<std::string> Generate() {
  const size_t n = std::strlen(kAlphabet);
  // Bytes at or above the largest multiple of n are dropped so that every symbol is equally likely.
  const unsigned limit = 256 - 256 % unsigned(n);
  std::string code;
  unsigned char buffer[64];
  // Dropped bytes can leave the code short after one buffer, so the buffer is refilled until the
  // length is reached.
  while (code.size() < kGeneratedLength) {
    if (RAND_bytes(buffer, sizeof buffer) != 1) return std::nullopt;
    for (unsigned char b : buffer) {
      if (b >= limit) continue;
      // With 31 symbols `limit` is 248: byte 247 gives index 30, the last symbol, while 248 to 255
      // were skipped above.
      code += kAlphabet[b % n];
      if (code.size() == kGeneratedLength) break;
    }
  }
  return code;
}

std::string LogTag(const std::string& key, const std::string& code) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(code.data()), code.size(),
       mac, &size);
  static const char* hex = "0123456789abcdef";
  std::string tag;
  // Only the first four of the hash's 32 bytes are used, high half first: a byte 0xa3 adds "a3".
  for (int i = 0; i < 4; ++i) {
    tag += hex[mac[i] >> 4];
    tag += hex[mac[i] & 15];
  }
  return tag;
}

}  // namespace zorblast::server::CouponCode
