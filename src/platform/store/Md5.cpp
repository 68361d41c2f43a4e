#include "platform/store/Md5.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>

namespace engine {

std::string Md5Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1) {
    // Only a crypto library built without MD5 fails here; every check value would be wrong after it.
    std::fprintf(stderr, "zorblast: OpenSSL refused to compute an MD5 digest; the profile cannot work\n");
    std::abort();
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(size * 2);
  for (unsigned int i = 0; i < size; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0x0f]);
  }
  return hex;
}

}  // namespace engine
