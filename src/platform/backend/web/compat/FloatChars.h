// Floating-point from_chars and to_chars (with a precision) by the standard's rules, for a C++ library
// that has only the integer ones. from_chars matches the text exactly as std::from_chars would (no
// blanks, no plus sign, the exponent the format allows, "inf" and "nan"), then converts it with
// strtod/strtof, whose rounding is correct; to_chars with a precision is printf's in the C locale, as the
// standard defines it. Plain C++, so that the native tests check it against the real ones.
#pragma once
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace engine::compat {

namespace detail {

inline bool StartsWithNoCase(const char* p, const char* last, const char* word) {
  const size_t n = std::strlen(word);
  if (static_cast<size_t>(last - p) < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(p[i])) != word[i]) return false;
  return true;
}

// The end of the longest prefix of [p, last) that is a number of the format, or nullptr for none.
inline const char* MatchNumber(const char* p, const char* last, std::chars_format fmt) {
  if (StartsWithNoCase(p, last, "infinity")) return p + 8;
  if (StartsWithNoCase(p, last, "inf")) return p + 3;
  if (StartsWithNoCase(p, last, "nan")) {
    const char* q = p + 3;
    if (q < last && *q == '(') {
      const char* r = q + 1;
      while (r < last && (std::isalnum(static_cast<unsigned char>(*r)) || *r == '_')) ++r;
      if (r < last && *r == ')') return r + 1;
    }
    return q;
  }
  const bool hex = fmt == std::chars_format::hex;
  auto isDigit = [hex](char c) {
    return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : std::isdigit(static_cast<unsigned char>(c)) != 0;
  };
  const char* q = p;
  int digits = 0;
  while (q < last && isDigit(*q)) ++q, ++digits;
  if (q < last && *q == '.') {
    const char* r = q + 1;
    while (r < last && isDigit(*r)) ++r, ++digits;
    if (digits > 0) q = r;
  }
  if (digits == 0) return nullptr;
  const bool exponentAllowed = hex || (static_cast<int>(fmt) & static_cast<int>(std::chars_format::scientific));
  const bool exponentRequired = fmt == std::chars_format::scientific;
  const char mark = hex ? 'p' : 'e';
  if (exponentAllowed && q < last && std::tolower(static_cast<unsigned char>(*q)) == mark) {
    const char* r = q + 1;
    if (r < last && (*r == '+' || *r == '-')) ++r;
    const char* firstDigit = r;
    while (r < last && std::isdigit(static_cast<unsigned char>(*r))) ++r;
    if (r > firstDigit) return r;
  }
  return exponentRequired ? nullptr : q;
}

}  // namespace detail

template <class T>
std::from_chars_result FloatFromChars(const char* first, const char* last, T& value,
                                      std::chars_format fmt = std::chars_format::general) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  const char* end = detail::MatchNumber(p, last, fmt);
  if (!end) return {first, std::errc::invalid_argument};
  std::string text(first, end);
  if (fmt == std::chars_format::hex && (std::isxdigit(static_cast<unsigned char>(*p)) || *p == '.'))
    text.insert(static_cast<size_t>(p - first), "0x");
  errno = 0;
  char* parsedEnd = nullptr;
  T parsed;
  if constexpr (sizeof(T) == sizeof(float)) {
    parsed = std::strtof(text.c_str(), &parsedEnd);
  } else {
    parsed = static_cast<T>(std::strtod(text.c_str(), &parsedEnd));
  }
  if (parsedEnd != text.c_str() + text.size()) return {first, std::errc::invalid_argument};
  if (errno == ERANGE) return {end, std::errc::result_out_of_range};
  value = parsed;
  return {end, std::errc()};
}

template <class T>
std::to_chars_result FloatToChars(char* first, char* last, T value, std::chars_format fmt, int precision) {
  const char* pattern = "%.*g";
  if (fmt == std::chars_format::fixed) pattern = "%.*f";
  if (fmt == std::chars_format::scientific) pattern = "%.*e";
  if (fmt == std::chars_format::hex) pattern = "%.*a";
  if (precision < 0) precision = 6;
  char small[64];
  const double v = static_cast<double>(value);
  const int n = std::snprintf(small, sizeof small, pattern, precision, v);
  if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
  if (static_cast<size_t>(n) < sizeof small) {
    std::memcpy(first, small, static_cast<size_t>(n));
  } else {
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), pattern, precision, v);
    std::memcpy(first, big.data(), static_cast<size_t>(n));
  }
  // Hexadecimal text carries no "0x" in to_chars.
  char* end = first + n;
  if (fmt == std::chars_format::hex) {
    char* digits = first + (*first == '-' ? 1 : 0);
    if (end - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
      std::memmove(digits, digits + 2, static_cast<size_t>(end - digits - 2));
      end -= 2;
    }
  }
  return {end, std::errc()};
}

}  // namespace engine::compat
