/*
 * Turns text keys into strings, using per-language tables that are read from the resource pack on
 * demand and kept in one shared State. Text asks Find, Find asks TableOf, and TableOf starts with
 * Fresh, so a lookup notices a changed pack before it uses the cache. Packed text and text given
 * to LoadTable pass through the same ParseTable, which collects problems and leaves the logging to
 * its caller. The state has no lock.
 */
#include "platform/services/Localization.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <utility>

#include "platform/core/Debug.h"
#include "platform/core/Trace.h"
#include "platform/services/Application.h"
#include "platform/store/Resources.h"

namespace engine {
namespace {
struct State {
  std::string packPath;  // the pack the tables below were read from
  std::string current{Localization::kDefaultLanguage};
  // A code maps to nullopt once its packed table was looked for and not found.
  std::map<std::string, std::optional<Localization::Table>, std::less<>> tables;
  std::set<std::string, std::less<>> loggedKeys;
};
State& S() {
  static State s;
  return s;
}

// Drops what was read from an older pack, so tests and tools that switch data folders see theirs.
State& Fresh() {
  State& s = S();
  const std::string path = Resources::packPath();
  // Only the tables depend on the pack. The chosen language stays, even if the new pack has no
  // table for it; Text then falls back.
  if (s.packPath != path) {
    s.packPath = path;
    s.tables.clear();
  }
  return s;
}

// The result points into a map node, so adding other languages does not move it. It must not be
// kept across Fresh, Reset or LoadTable, which can clear or replace the table.
const Localization::Table* TableOf(std::string_view code) {
  State& s = Fresh();
  auto it = s.tables.find(code);
  if (it == s.tables.end()) {
    const std::string name = std::string(Localization::kTablePrefix) + std::string(code);
    std::optional<Localization::Table> table;
    if (auto text = Resources::LoadText(name)) {
      table = Localization::ParseTable(name, *text);
      for (const auto& problem : table->problems) Debug::LogError(problem);
    }
    it = s.tables.emplace(std::string(code), std::move(table)).first;
  }
  return it->second ? &*it->second : nullptr;
}

const std::string* Find(std::string_view code, std::string_view key) {
  const Localization::Table* table = TableOf(code);
  if (!table) return nullptr;
  const auto it = table->texts.find(std::string(key));
  return it == table->texts.end() ? nullptr : &it->second;
}

void LogOnce(std::string_view key, std::string_view what) {
  if (!Application::isDevelopmentBuild()) return;
  // The key alone is remembered, so a key already logged for one language stays quiet for another
  // until Reset.
  if (S().loggedKeys.emplace(key).second) Debug::LogWarning("text key \"" + std::string(key) + "\" " + std::string(what));
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Only a backslash directly before n is special: the four characters a\nb become three. Any other
// backslash, also one at the very end, is copied.
std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The text part of an entry line; nullopt with a problem for a broken quoted text.
std::optional<std::string> TextField(std::string_view field, std::string& problem) {
  if (field.empty() || field.front() != '"') return std::string(field);
  std::string out;
  size_t i = 1;
  for (; i < field.size(); ++i) {
    if (field[i] != '"') {
      out += field[i];
    } else if (i + 1 < field.size() && field[i + 1] == '"') {
      out += '"';
      ++i;
    } else {
      break;
    }
  }
  // The loop stops on the closing quote or runs off the end. For the field "a""b" it adds a, one
  // quote and b, and stops at index 5, the last character.
  if (i >= field.size()) {
    problem = "the quoted text has no closing quote";
    return std::nullopt;
  }
  if (!std::all_of(field.begin() + static_cast<std::ptrdiff_t>(i) + 1, field.end(), IsBlank)) {
    problem = "characters follow the closing quote (a quote inside a quoted text is written \"\")";
    return std::nullopt;
  }
  return out;
}
}  // namespace

Localization::Table Localization::ParseTable(std::string_view name, std::string_view csv) {
  Table table;
  if (csv.starts_with("\xEF\xBB\xBF")) csv.remove_prefix(3);
  bool header = true;
  int lineNumber = 0;
  const auto problem = [&](const std::string& what) {
    table.problems.push_back(std::string(name) + " line " + std::to_string(lineNumber) + ": " + what);
  };
  while (!csv.empty()) {
    ++lineNumber;
    const size_t end = csv.find('\n');
    std::string_view line = csv.substr(0, end);
    csv.remove_prefix(end == std::string_view::npos ? csv.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (std::all_of(line.begin(), line.end(), IsBlank)) continue;
    if (header) {
      // The first non-blank line is used up as the header even when it is wrong, so a bad header
      // gives one problem and the entries below are still read.
      header = false;
      if (line != "key,text") problem("the header must be \"key,text\"");
      continue;
    }
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos) {
      problem("no comma between key and text");
      continue;
    }
    const std::string_view key = line.substr(0, comma);
    if (key.empty() || std::any_of(key.begin(), key.end(), IsBlank)) {
      problem("the key \"" + std::string(key) + "\" is empty or holds blanks");
      continue;
    }
    std::string why;
    auto text = TextField(line.substr(comma + 1), why);
    if (!text) {
      problem(why);
      continue;
    }
    if (text->empty()) {
      problem("the key \"" + std::string(key) + "\" has no text");
      continue;
    }
    if (!table.texts.emplace(std::string(key), Unescape(*text)).second)
      problem("the key \"" + std::string(key) + "\" repeats; the first entry stays");
  }
  return table;
}

std::optional<std::string> Localization::DeviceCulture() {
  // Application names the language in English; the tables go by ISO 639-1 code.
  static const std::pair<std::string_view, std::string_view> codes[] = {
      {"English", "en"}, {"Korean", "ko"}, {"Japanese", "ja"},   {"Chinese", "zh"},    {"German", "de"},
      {"French", "fr"},  {"Spanish", "es"}, {"Italian", "it"},   {"Portuguese", "pt"}, {"Russian", "ru"}};
  const std::string language = Application::systemLanguage();
  // A known language without a table ends the search too: Korean gives ko only when IsSupported
  // finds that table, and otherwise nothing.
  for (const auto& [name, code] : codes)
    if (language == name) return IsSupported(code) ? std::optional<std::string>(code) : std::nullopt;
  return std::nullopt;
}

// The empty code is turned away before TableOf would look for a table named by the prefix alone.
// Asking may read, parse and cache a table; one with broken entries still counts as supported.
bool Localization::IsSupported(std::string_view code) { return !code.empty() && TableOf(code) != nullptr; }

std::vector<std::string> Localization::SupportedLanguages() {
  std::set<std::string> codes;
  for (const auto& name : Resources::Names(Resources::kTable))
    if (name.starts_with(kTablePrefix)) codes.insert(name.substr(kTablePrefix.size()));
  // Adds the codes installed by LoadTable, which the pack may not list; an entry without a table
  // is a failed lookup. The set merges codes found both ways and gives the sorted order.
  for (const auto& [code, table] : Fresh().tables)
    if (table) codes.insert(code);
  return {codes.begin(), codes.end()};
}

void Localization::SetCurrentLanguage(std::string_view code) {
  if (IsSupported(code)) {
    S().current = std::string(code);
  } else {
    if (Application::isDevelopmentBuild() && !code.empty())
      Debug::Log("language \"" + std::string(code) + "\" has no text table; showing \"en\"");
    S().current = std::string(kDefaultLanguage);
  }
  Trace::Event("language", {{"code", S().current}});
}

const std::string& Localization::currentLanguage() { return S().current; }

std::string Localization::Text(std::string_view key) {
  const std::string& current = S().current;
  if (const std::string* text = Find(current, key)) return *text;
  if (current != kDefaultLanguage)
    if (const std::string* text = Find(kDefaultLanguage, key)) {
      LogOnce(key, "is missing in \"" + current + "\"; showing the English text");
      return *text;
    }
  LogOnce(key, "is in no text table; showing the key");
  return std::string(key);
}

void Localization::LoadTable(std::string code, std::string_view csv) {
  Table table = ParseTable(std::string(kTablePrefix) + code, csv);
  for (const auto& problem : table.problems) Debug::LogError(problem);
  // Fresh must come first: it records the present pack path, so the next lookup does not clear the
  // table just installed. A failed lookup stored for this code is overwritten as well.
  Fresh().tables.insert_or_assign(std::move(code), std::move(table));
}

void Localization::Reset() {
  State& s = S();
  // The pack path can stay, because with an empty map TableOf reads again whatever it is asked
  // for.
  s.tables.clear();
  s.loggedKeys.clear();
  s.current = std::string(kDefaultLanguage);
}

}  // namespace engine
