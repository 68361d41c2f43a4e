/*
 * Turns a time into its UTC day, and a day with a key into a seed. Nothing is stored, so the same
 * key and day text give the same seed on every call. IsDay uses Day to write a parsed date back
 * and compare.
 */
#include "DailySeed.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdio>
#include <ctime>

namespace zorblast::server::DailySeed {

std::string Day(int64_t seconds) {
  const std::time_t t = std::time_t(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return text;
}

bool IsDay(const std::string& text) {
  // The shape is checked first, so the stoi calls below see only digits and cannot throw.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  std::tm tm{};
  tm.tm_year = std::stoi(text.substr(0, 4)) - 1900;
  tm.tm_mon = std::stoi(text.substr(5, 2)) - 1;
  tm.tm_mday = std::stoi(text.substr(8, 2));
  tm.tm_hour = 12;
  // A day that does not exist (02-30) comes back as another one.
  return tm.tm_year >= 70 && Day(int64_t(timegm(&tm))) == text;
}

uint64_t Of(const std::string& key, const std::string& day) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(day.data()), day.size(), digest,
       &length);
  // The digest's first four bytes form a big-endian number whose top bit is cleared: 80 00 00 05
  // gives 5. The result fits a signed 32-bit integer.
  const uint64_t seed = (uint64_t(digest[0]) << 24 | uint64_t(digest[1]) << 16 | uint64_t(digest[2]) << 8 | digest[3]) &
                        0x7fffffff;
  return seed == 0 ? 1 : seed;
}

}  // namespace zorblast::server::DailySeed
