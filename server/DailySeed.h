// The daily challenge's seed: derived from the UTC day and a secret of the server, so that every
// player of a day gets the same waves while nobody can work out a day's seed before the server
// tells it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace zorblast::server::DailySeed {

// "YYYY-MM-DD" of the UTC day holding `seconds` since 1970.
std::string Day(int64_t seconds);
// Whether `text` is a real day written "YYYY-MM-DD".
bool IsDay(const std::string& text);
// 31 bits of HMAC-SHA256(key, day), never 0.
uint64_t Of(const std::string& key, const std::string& day);

}  // namespace zorblast::server::DailySeed
