// The web build's floating-point from_chars and to_chars against the native library's, which follow the
// standard.
#include "platform/backend/web/compat/FloatChars.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs the same input through the standard library and the compat function and requires the same
// outcome, so no expected values have to be kept by hand. The parsing helper compares error code,
// stop position and value; the writing helper compares error code and text. Two further tests use
// fixed values for the limits of the given range: a parse that must stop before the next digit,
// and a buffer that is too small.
template <class T>
void ExpectSameAsStd(const std::string& text, std::chars_format fmt) {
  const char* first = text.data();
  const char* last = first + text.size();
  // The standard leaves the value untouched when parsing fails. Starting both at -7 exposes an
  // implementation that writes a result anyway.
  T expected = T(-7), actual = T(-7);
  const auto want = std::from_chars(first, last, expected, fmt);
  const auto got = engine::compat::FloatFromChars(first, last, actual, fmt);
  SCOPED_TRACE("\"" + text + "\" format " + std::to_string(static_cast<int>(fmt)));
  EXPECT_EQ(got.ec, want.ec);
  EXPECT_EQ(got.ptr - first, want.ptr - first);
  // NaN never equals itself and its bits may differ between implementations, so only its being NaN
  // is required.
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual));
  } else {
    // Comparing bytes tells -0 from 0, which == would not.
    EXPECT_EQ(std::memcmp(&actual, &expected, sizeof(T)), 0) << actual << " != " << expected;
  }
}

TEST(FloatFromChars, MatchesTheStandardLibraryForEveryFormat) {
  const std::vector<std::string> texts = {
      "0", "-0", "1", "12.5", "-3.25", ".5", "5.", ".", "-", "", "+1", " 1", "1 ", "abc",
      "1e5", "1E-3", "2.5e+2", "1e", "1e+", "7ex", "0.1", "0.30000000000000004", "3.4028235e38",
      "1e400", "-1e400", "1e-400", "123456789012345678901234567890", "1.5x", "0x1p3", "1p3", "ff.8p-1",
      "a", "inf", "-Infinity", "infin", "NaN", "nan(123)", "nan(", "00012", "1..2", "1.2.3"};
  // The format changes how much of a text is read: "1e5" stops before the "e" in fixed, "12.5" is
  // rejected in scientific for want of an exponent, and hex takes no "0x" prefix, so "0x1p3"
  // yields 0 and stops at the "x".
  const std::chars_format formats[] = {std::chars_format::general, std::chars_format::fixed,
                                       std::chars_format::scientific, std::chars_format::hex};
  for (const std::string& text : texts) {
    for (std::chars_format fmt : formats) {
      ExpectSameAsStd<double>(text, fmt);
      ExpectSameAsStd<float>(text, fmt);
    }
  }
}

TEST(FloatFromChars, StopsAtTheEndOfTheGivenRangeNotAtTheTerminator) {
  const char text[] = "12.75e1";
  double value = 0;
  // The range ends after "12.7" although another digit follows, so reading on to the terminator
  // would give 127.5.
  const auto r = engine::compat::FloatFromChars(text, text + 4, value);
  EXPECT_EQ(r.ec, std::errc());
  EXPECT_EQ(r.ptr, text + 4);
  EXPECT_EQ(value, 12.7);
}

template <class T>
void ExpectSameTextAsStd(T value, std::chars_format fmt, int precision) {
  // The longest text, 1e300 in fixed with 17 decimals, takes 301 + 1 + 17 = 319 characters.
  char want[512], got[512];
  const auto w = std::to_chars(want, want + sizeof want, value, fmt, precision);
  const auto g = engine::compat::FloatToChars(got, got + sizeof got, value, fmt, precision);
  SCOPED_TRACE(std::string(want, w.ptr) + " format " + std::to_string(static_cast<int>(fmt)) + " precision " +
               std::to_string(precision));
  ASSERT_EQ(g.ec, w.ec);
  EXPECT_EQ(std::string(got, g.ptr), std::string(want, w.ptr));
}

TEST(FloatToChars, WritesWhatTheStandardLibraryWritesForEveryFormatAndPrecision) {
  const double values[] = {0.0, -0.0, 1.0, 0.1, 1e300, -2.5e-10, 123456.789, 1777000000.25, 5e-324,
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  const std::chars_format formats[] = {std::chars_format::general, std::chars_format::fixed,
                                       std::chars_format::scientific, std::chars_format::hex};
  for (double value : values)
    for (std::chars_format fmt : formats)
      for (int precision : {0, 1, 3, 15, 17}) {
        ExpectSameTextAsStd(value, fmt, precision);
        ExpectSameTextAsStd(static_cast<float>(value), fmt, precision);
      }
}

TEST(FloatToChars, ReportsAFullBufferAsTheStandardDoes) {
  char buffer[4];
  // "12345.5" needs seven characters and the buffer has four. On this error the returned pointer
  // is the end of the buffer, not the place where writing stopped.
  const auto r = engine::compat::FloatToChars(buffer, buffer + sizeof buffer, 12345.5, std::chars_format::fixed, 1);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, buffer + sizeof buffer);
}

}  // namespace
