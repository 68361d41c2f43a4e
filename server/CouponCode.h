// Coupon code text: what a request may carry, how the admin tool makes codes, and the short tag the
// access log writes in place of a code.
#pragma once
#include <optional>
#include <string>

namespace zorblast::server {

namespace CouponCode {

constexpr size_t kMaxLength = 64;
// Without the look-alikes 0/O and 1/I/L, so a code read off a screen or paper is typed right.
constexpr const char* kAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
// 14 symbols of 31: 69 bits from the system's CSPRNG, far beyond what guessing at any request rate
// could cover.
constexpr size_t kGeneratedLength = 14;

// 1 to kMaxLength printable ASCII characters, no spaces.
bool IsWellFormed(const std::string& code);
// What the game sends as its install: 32 lowercase hexadecimal digits.
bool IsInstallId(const std::string& text);
// A fresh random code; nullopt when the system has no random bytes to give.
std::optional<std::string> Generate();
// 8 hex digits of HMAC-SHA256(key, code): the same code gives the same tag for a given store.
std::string LogTag(const std::string& key, const std::string& code);

}  // namespace CouponCode

}  // namespace zorblast::server
