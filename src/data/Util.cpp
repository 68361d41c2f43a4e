#include "data/Util.h"

#include <time.h>

#include <cmath>
#include <cstdlib>
#include <locale>
#include <stdexcept>

#include "data/GameProperty.h"
#include "platform/services/Localization.h"

namespace Kelvaran {
namespace {
using namespace std::chrono;
constexpr long long kMicrosPerSecond = 1'000'000;

// Whole microseconds of a timestamp. Times beyond any calendar (or not numbers) read as 1970.
long long MicrosOf(double t) {
  if (!std::isfinite(t) || std::abs(t) > 1e13) return 0;
  return std::llround(t * 1e6);
}

// The local calendar fields of a whole second, and whether the zone could give them.
bool LocalFields(long long second, std::tm& out) {
  tzset();  // localtime_r need not notice a changed TZ by itself
  const std::time_t t = static_cast<std::time_t>(second);
  return localtime_r(&t, &out) != nullptr;
}

Util::LocalDateTime LocalOf(long long micros) {
  long long second = micros / kMicrosPerSecond;
  long long fraction = micros % kMicrosPerSecond;
  if (fraction < 0) {
    fraction += kMicrosPerSecond;
    --second;
  }
  std::tm tm{};
  if (!LocalFields(second, tm)) return Util::LocalDateTime{microseconds{micros}};
  const local_days date{year{tm.tm_year + 1900} / month{static_cast<unsigned>(tm.tm_mon + 1)} /
                        day{static_cast<unsigned>(tm.tm_mday)}};
  return date + hours{tm.tm_hour} + minutes{tm.tm_min} + seconds{tm.tm_sec} + microseconds{fraction};
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The environment's group separator as UTF-8. The wide facet holds separators that take more than one
// byte (a no-break space, U+202F), which the narrow one truncates.
std::string ReadGroupSeparator() {
  try {
    const std::locale environment("");
    const auto& punct = std::use_facet<std::numpunct<wchar_t>>(environment);
    if (punct.grouping().empty() || punct.thousands_sep() == L'\0') return ",";
    std::string out;
    AppendUtf8(out, static_cast<char32_t>(punct.thousands_sep()));
    return out;
  } catch (const std::runtime_error&) {
    return ",";  // the environment names a locale that is not installed
  }
}

// Building a locale costs tens of microseconds; the answer changes only with the variables it reads.
const std::string& GroupSeparator() {
  static std::string key = "\x01";  // matches no environment
  static std::string separator;
  std::string now;
  for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(name);
    now += value ? value : "";
    now += '\0';
  }
  if (now != key) {
    key = std::move(now);
    separator = ReadGroupSeparator();
  }
  return separator;
}
}  // namespace

std::string Util::ToFormattedThousands(long long val) {
  const unsigned long long magnitude =
      val < 0 ? 0ULL - static_cast<unsigned long long>(val) : static_cast<unsigned long long>(val);
  const std::string digits = std::to_string(magnitude);
  const std::string& separator = GroupSeparator();
  std::string out = val < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

std::string Util::LocalizedText(std::string_view key) { return engine::Localization::Text(key); }

std::string Util::Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  size_t i = 0;
  while (i < pattern.size()) {
    // One digit is enough: no text takes ten arguments.
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
        pattern[i + 1] <= '9') {
      const size_t index = static_cast<size_t>(pattern[i + 1] - '0');
      if (index < args.size()) {
        out += *(args.begin() + index);
        i += 3;
        continue;
      }
    }
    out += pattern[i++];
  }
  return out;
}

std::string Util::ChooseLanguageAtStart() {
  GameProperty& profile = GameProperty::Instance();
  if (profile.GetLanguageCode().empty())
    profile.SetLanguageCode(engine::Localization::DeviceCulture().value_or(
        std::string(engine::Localization::kDefaultLanguage)));
  ApplyStoredLanguage();
  return engine::Localization::currentLanguage();
}

void Util::ApplyStoredLanguage() {
  engine::Localization::SetCurrentLanguage(GameProperty::Instance().GetLanguageCode());
}

Util::LocalDateTime Util::UnixTimeStampToLocalDateTime(double unixTimeStamp) {
  return LocalOf(MicrosOf(unixTimeStamp));
}

days Util::Differance(double currentTimestamp, double previousTimestamp) {
  return floor<days>(UnixTimeStampToLocalDateTime(currentTimestamp)) -
         floor<days>(UnixTimeStampToLocalDateTime(previousTimestamp));
}

microseconds Util::DifferanceHoursToNextDay(double timestamp) {
  const long long micros = MicrosOf(timestamp);
  const LocalDateTime local = LocalOf(micros);
  const year_month_day next{floor<days>(local) + days{1}};
  std::tm start{};
  start.tm_year = static_cast<int>(next.year()) - 1900;
  start.tm_mon = static_cast<int>(static_cast<unsigned>(next.month())) - 1;
  start.tm_mday = static_cast<int>(static_cast<unsigned>(next.day()));
  start.tm_isdst = -1;  // the zone decides whether daylight saving applies at that midnight
  const std::time_t startSecond = mktime(&start);
  // Outside the range the zone can convert: count on the local clock.
  if (startSecond == static_cast<std::time_t>(-1)) return local_days{next} - local;
  return microseconds{static_cast<long long>(startSecond) * kMicrosPerSecond - micros};
}

}  // namespace Kelvaran
