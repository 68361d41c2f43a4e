// The local calendar helpers in real time zones (month and year ends, daylight-saving changes), the
// thousands grouping under different number formats, and argument formatting.
#include "support/ScopedEnv.h"
#include "data/Util.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <climits>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
using namespace std::chrono;
using Kelvaran::Util;

using testsupport::ScopedEnv;

// Seconds since 1970 of a UTC date and time; the cases name the local time it is in their zone.
double Utc(int y, unsigned mo, unsigned d, int h, int mi, double s = 0) {
  // The whole seconds come from the calendar; s is added last as a double, so a fraction such as
  // 59.5 survives.
  const sys_seconds t = sys_days{year{y} / mo / d} + hours{h} + minutes{mi};
  return static_cast<double>(t.time_since_epoch().count()) + s;
}

// The result is a wall-clock time with no zone attached, in microseconds so that the cases with
// fractions can be written exactly.
Util::LocalDateTime Local(int y, unsigned mo, unsigned d, int h, int mi, int s, int micros = 0) {
  return local_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s} + microseconds{micros};
}

// The cases include a negative fraction: a quarter second before 1970 has to round down to
// 18:59:59.75, not towards zero. Around the changes of clock, one second after 01:59:59 in Berlin
// is 03:00:00, and in New York two timestamps an hour apart both read 01:30.
TEST(UtilCalendar, TimestampsBecomeTheLocalDateAndTimeOfTheZone) {
  const struct {
    const char* zone;
    double timestamp;
    Util::LocalDateTime local;
  } cases[] = {
      {"Asia/Seoul", 0, Local(1970, 1, 1, 9, 0, 0)},
      {"America/New_York", 0, Local(1969, 12, 31, 19, 0, 0)},
      {"America/New_York", -0.25, Local(1969, 12, 31, 18, 59, 59, 750000)},
      {"UTC", 1.5, Local(1970, 1, 1, 0, 0, 1, 500000)},
      {"Europe/Berlin", Utc(2024, 3, 31, 0, 59, 59), Local(2024, 3, 31, 1, 59, 59)},  // last second of CET
      {"Europe/Berlin", Utc(2024, 3, 31, 1, 0), Local(2024, 3, 31, 3, 0, 0)},         // first of CEST
      {"America/New_York", Utc(2024, 11, 3, 5, 30), Local(2024, 11, 3, 1, 30, 0)},    // 01:30 EDT
      {"America/New_York", Utc(2024, 11, 3, 6, 30), Local(2024, 11, 3, 1, 30, 0)},    // 01:30 EST again
  };
  for (const auto& c : cases) {
    // TZ has to be set before the call that reads the local time, and it is scoped to one case so
    // zones don't mix.
    ScopedEnv tz{{"TZ", c.zone}};
    EXPECT_EQ(Util::UnixTimeStampToLocalDateTime(c.timestamp), c.local) << c.zone << " " << c.timestamp;
  }
}

// The result is the current local date minus the previous one, not the elapsed time divided by 24
// hours. Two minutes across midnight count as 1, nearly 24 hours within one date count as 0, and
// the result is negative when current lies on the earlier date.
TEST(UtilCalendar, DifferanceCountsLocalCalendarDates) {
  const struct {
    const char* zone;
    double current, previous;
    int days;
    const char* what;
  } cases[] = {
      {"Europe/Berlin", Utc(2024, 1, 31, 23, 1), Utc(2024, 1, 31, 22, 59), 1, "00:01 Feb 1 after 23:59 Jan 31"},
      {"Europe/Berlin", Utc(2024, 2, 1, 22, 59), Utc(2024, 1, 31, 23, 1), 0, "00:01 and 23:59 of Feb 1"},
      {"Europe/Berlin", Utc(2024, 1, 31, 22, 59), Utc(2024, 1, 31, 23, 1), -1, "current on the earlier date"},
      {"America/New_York", Utc(2025, 1, 1, 5, 1), Utc(2025, 1, 1, 4, 59), 1, "year end: same UTC date"},
      {"Asia/Seoul", Utc(2024, 6, 30, 16, 0), Utc(2024, 6, 30, 14, 0), 1, "01:00 Jul 1 after 23:00 Jun 30"},
      {"Europe/Berlin", Utc(2024, 3, 1, 11, 0), Utc(2024, 2, 28, 11, 0), 2, "over a leap day"},
      {"Europe/Berlin", Utc(2024, 3, 1, 11, 0), Utc(2023, 12, 15, 11, 0), 77, "over a year end"},
      {"Europe/Berlin", Utc(2024, 3, 31, 10, 0), Utc(2024, 3, 30, 11, 0), 1, "noon to noon across 23 h"},
      {"Europe/Berlin", Utc(2024, 3, 31, 21, 30), Utc(2024, 3, 30, 23, 30), 0, "00:30 to 23:30 of the short day"},
      {"America/New_York", Utc(2024, 11, 4, 4, 30), Utc(2024, 11, 3, 3, 30), 1, "23:30 to 23:30 across 25 h"},
  };
  for (const auto& c : cases) {
    ScopedEnv tz{{"TZ", c.zone}};
    // Noon to noon over the spring change is only 23 hours, so dividing by 24 would give 0 where 1
    // is expected.
    EXPECT_EQ(Util::Differance(c.current, c.previous), days{c.days}) << c.zone << ": " << c.what;
  }
}

// Exactly at midnight the span is the whole day ahead, never zero. That day lasts 23 or 25 hours
// when the clocks change, so adding 24 hours to the last midnight would miss the next one.
TEST(UtilCalendar, DifferanceHoursToNextDayReachesTheNextLocalMidnight) {
  const struct {
    const char* zone;
    double timestamp;
    // Hours, minutes and milliseconds all convert to microseconds without loss, so each case can
    // use the unit that reads best.
    microseconds span;
    const char* what;
  } cases[] = {
      {"Europe/Berlin", Utc(2024, 1, 14, 23, 0), hours{24}, "00:00:00 of an ordinary day"},
      {"Europe/Berlin", Utc(2024, 1, 31, 17, 30, 15), hours{5} + minutes{29} + seconds{45}, "to Feb 1"},
      {"America/New_York", Utc(2025, 1, 1, 4, 59, 59.5), milliseconds{500}, "to the new year"},
      {"Asia/Seoul", Utc(2024, 2, 29, 14, 0), hours{1}, "from the leap day to Mar 1"},
      {"Europe/Berlin", Utc(2024, 3, 30, 23, 0), hours{23}, "00:00 of the day the clocks go forward"},
      {"Europe/Berlin", Utc(2024, 3, 31, 10, 0), hours{12}, "noon of that day, after the change"},
      {"America/New_York", Utc(2024, 11, 3, 4, 0), hours{25}, "00:00 of the day the clocks go back"},
      {"America/Havana", Utc(2024, 3, 9, 17, 0), hours{12}, "a day whose midnight is skipped starts at 01:00"},
  };
  for (const auto& c : cases) {
    ScopedEnv tz{{"TZ", c.zone}};
    EXPECT_EQ(Util::DifferanceHoursToNextDay(c.timestamp), c.span) << c.zone << ": " << c.what;
  }
}

// The values sit on the edges of grouping: 999 and 1,000, and -999,999, where no separator may
// follow the minus sign. LLONG_MIN has no positive counterpart in long long, so code that simply
// negates its input would overflow there.
const struct {
  long long value;
  const char* grouped;  // with "," as the separator
} kGroupings[] = {
    {0, "0"},
    {7, "7"},
    {999, "999"},
    {1000, "1,000"},
    {-1000, "-1,000"},
    {100000, "100,000"},
    {-999999, "-999,999"},
    {1234567, "1,234,567"},
    {LLONG_MAX, "9,223,372,036,854,775,807"},
    {LLONG_MIN, "-9,223,372,036,854,775,808"},
};

// The search resumes after the inserted separator, so a separator that itself held a comma would
// not be replaced again.
std::string WithSeparator(std::string grouped, const std::string& separator) {
  for (size_t at = grouped.find(','); at != std::string::npos; at = grouped.find(',', at + separator.size()))
    grouped.replace(at, 1, separator);
  return grouped;
}

TEST(UtilThousands, GroupsByThreesWithACommaWhenTheFormatHasNoSeparatorOfItsOwn) {
  // "C" does not group; a name that no installed locale has cannot be read.
  for (const char* locale : {"C", "xx_NOWHERE.UTF-8"}) {
    // LC_ALL takes precedence over the other locale variables, so the machine's own settings
    // cannot change the result.
    ScopedEnv env{{"LC_ALL", locale}};
    for (const auto& g : kGroupings) EXPECT_EQ(Util::ToFormattedThousands(g.value), g.grouped) << locale;
  }
}

TEST(UtilThousands, UsesTheGroupSeparatorOfTheEnvironmentsNumberFormat) {
  const struct {
    const char* locale;
    const char* separator;
  } candidates[] = {{"de_DE.UTF-8", "."}, {"it_IT.UTF-8", "."}, {"pt_BR.UTF-8", "."}, {"nl_NL.UTF-8", "."}};
  // Counts the locales that were really checked, so that a machine with none of them reports a
  // skip instead of an empty pass.
  int tried = 0;
  for (const auto& c : candidates) {
    try {
      // Constructing a named std::locale throws runtime_error when the system lacks it; the object
      // itself is not needed.
      std::locale probe(c.locale);
    } catch (const std::runtime_error&) {
      continue;  // not installed here
    }
    ++tried;
    ScopedEnv env{{"LC_ALL", c.locale}};
    for (const auto& g : kGroupings)
      EXPECT_EQ(Util::ToFormattedThousands(g.value), WithSeparator(g.grouped, c.separator)) << c.locale;
  }
  if (tried == 0) GTEST_SKIP() << "no locale with a separator other than \",\" is installed";
}

// With two arguments only {0} and {1} are replaced, as often as they occur and in any order. An
// index past the end, as in {2}, and braces without a complete number stay in the text as they
// are.
TEST(UtilFormat, PutsEachArgumentInItsPlace) {
  const struct {
    const char* pattern;
    const char* out;
  } cases[] = {
      {"{0} coins", "A coins"},
      {"{0} coins and {1} rubies", "A coins and B rubies"},
      {"{1} before {0}", "B before A"},
      {"{0}{0}", "AA"},
      {"{2} has no argument", "{2} has no argument"},
      {"{x} {} { {0", "{x} {} { {0"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Util::Format(c.pattern, {"A", "B"}), c.out) << c.pattern;
}

}  // namespace
