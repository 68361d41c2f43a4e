// Shared helpers: the local calendar behind the daily features, thousands grouping for currency and
// score texts, localised texts and the display language, and the way to the sound player.
//
// Times. Timestamps are seconds since 1970-01-01 00:00:00 UTC as doubles (the fraction counts). Local
// times follow the system's time zone (the TZ variable when set, else the system setting), read anew
// at every call, so a changed zone applies at once.
#pragma once
#include <chrono>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Kelvaran {

class AudioController;

class Util {
 public:
  // A local date and time to the microsecond. floor<days>(t) is its local calendar date (a
  // local_days), year_month_day{floor<days>(t)} its calendar fields, hh_mm_ss{t - floor<days>(t)} its
  // time of day.
  using LocalDateTime = std::chrono::local_time<std::chrono::microseconds>;

  // The sound player registered by the main scene; nullptr while none is.
  static AudioController* GetAudioController();

  // val with its digits grouped by threes ("1,234,567"), a leading minus for negatives. The separator
  // is the group separator of the environment's number format (its C++ locale), "," when that format
  // does not group (the "C" locale) or names no installed locale.
  static std::string ToFormattedThousands(long long val);

  // The text of key in the current display language (engine::Localization::Text).
  static std::string LocalizedText(std::string_view key);
  // pattern with {0}, {1}, ... replaced by the arguments of that position; any other brace text stays.
  static std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);

  // The display language at start: an empty stored "language_code" becomes the device's language when
  // the tables support it, else "en"; a stored code is never replaced. Then the localisation service
  // switches to the stored code. Returns the code shown.
  static std::string ChooseLanguageAtStart();
  // Switches the localisation service to the stored "language_code" (the main scene at its creation).
  static void ApplyStoredLanguage();

  // The local date and time of a timestamp.
  static LocalDateTime UnixTimeStampToLocalDateTime(double unixTimeStamp);
  // Local calendar date of current minus that of previous: whole days, negative when current lies on
  // an earlier date. The times of day do not count (23:59 to 00:01 of the next day is one day).
  static std::chrono::days Differance(double currentTimestamp, double previousTimestamp);
  // The real time from the timestamp to the start of the next local calendar day. 24 h from 00:00:00
  // on an ordinary day; on a day that a daylight-saving change shortens or lengthens, the span that
  // really passes (from 00:00:00 23 h or 25 h). A day whose midnight the change skips starts at its
  // first existing moment.
  static std::chrono::microseconds DifferanceHoursToNextDay(double timestamp);
};

}  // namespace Kelvaran
