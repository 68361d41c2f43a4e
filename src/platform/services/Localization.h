// The localisation table service: maps text keys to texts in the current language.
//
// Tables. One packed text asset per language, named "lang_" + the language code (the source file
// assets/text/lang_<code>.csv, to which the build adds the costume names of assets/art/costumes.csv).
// A language is supported exactly when its table is packed, so adding a language is adding a file (and
// its column of costume names). The format, one entry per line:
//
//   key,text
//   best_score,Best
//   get_both_by_coupon,"You got {0} coins and {1} rubies!"
//
//   - The first non-blank line is the header "key,text"; blank lines are skipped.
//   - The key runs up to the first comma; it is neither empty nor holds blanks.
//   - The text is the rest of the line as it stands, or a quoted text: "..." with "" for one quote
//     (needed only when the text starts with a quote or ends with blanks).
//   - In a text the two characters \n stand for a line break, so every entry stays on one line.
//   - {0}, {1}, ... are the places of the arguments that the caller formats in.
//   - UTF-8; a leading byte order mark is ignored; CR LF line ends are read like LF.
// A line that breaks these rules, an empty text or a repeated key is reported once with the table's
// name and line (Debug::LogError) and skipped; the first entry of a repeated key wins.
//
// Lookup. Text(key) answers from the current language's table, then from the English one, then with
// the key itself; in development builds each key that needed a fallback is logged once.
//
// Tables are read on first use and read again when the packed resources change (another data folder).
// Main thread only.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Localization {
 public:
  static constexpr std::string_view kDefaultLanguage = "en";
  static constexpr std::string_view kTablePrefix = "lang_";

  struct Table {
    std::unordered_map<std::string, std::string> texts;
    // One line per broken entry: "<name> line <n>: <problem>".
    std::vector<std::string> problems;
  };
  // Reads a table in the format above; name only labels the problems.
  static Table ParseTable(std::string_view name, std::string_view csv);

  // The device's language code (from Application::systemLanguage) when a table supports it; nothing
  // for an unknown or unsupported device language.
  static std::optional<std::string> DeviceCulture();
  static bool IsSupported(std::string_view code);
  // Codes of every supported language, sorted.
  static std::vector<std::string> SupportedLanguages();

  // Makes code the current language; an unsupported code selects "en".
  static void SetCurrentLanguage(std::string_view code);
  // "en" until a language is set.
  static const std::string& currentLanguage();
  // The text of key in the current language, else in English, else the key.
  static std::string Text(std::string_view key);

  // Installs (or replaces) the table of code from text, ahead of the packed one; it counts as
  // supported. It stays until Reset or until the packed resources change.
  static void LoadTable(std::string code, std::string_view csv);
  // Forgets the tables read, the installed ones and the logged keys; back to "en".
  static void Reset();
};

}  // namespace engine
