/*
 * Turns command-line words into a GameOptions and prints the matching help. One static table joins
 * an option's spelling, its help text and a setter, and both ParseOptions and HelpText walk it. A
 * setter parses the text, checks it and writes its field, reporting the outcome as a ParseResult
 * with an error line. ParseOptions wraps the setters in callbacks for the CLI library, turns a
 * refusal into an exception with an exit code, and maps that code back to a ParseResult once the
 * parse returns. Rules that span several options are tested only after that, when the fields have
 * been filled.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "cli/CommandLine.h"
#include "platform/net/HttpClient.h"

namespace app {
namespace {
// Exit code of a well-formed value that cannot be used.
constexpr int kExitUnusable = 1;
// Longer than any test or soak run; an endless limit is a typo, not a wish.
constexpr double kMaxSeconds = 1e6;

// The whole text as a number of type T, in decimal for the integers used here. T sets the range:
// 99999999999 fails for an int and passes for an int64_t. A leading space or plus sign is refused,
// and so is a minus sign when T is unsigned.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // Both halves are needed: "12x" converts without an error but stops at the x, so ptr falls short
  // of end. In that case out already holds 12, which is why callers parse into a local first.
  return ec == std::errc() && ptr == end;
}

// The whole text as a float or double, by the rules of std::stof/stod (so "inf" and "nan" parse and are left
// to the caller's range check).
template <class T>
bool ParseReal(const std::string& text, T& out) {
  // stof and stod throw when the text has no number ("abc", "") or the value overflows ("1e999");
  // the catch below turns both into a plain false.
  try {
    size_t used = 0;
    if constexpr (std::is_same_v<T, float>)
      out = std::stof(text, &used);
    else
      out = std::stod(text, &used);
    // used counts the characters consumed, leading blanks included, so " 5" passes while "5s" and
    // "5 " are refused.
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

// Makes a std::string so that the error messages can be built with +, which does not join a string
// with a string_view.
std::string Flag(std::string_view name) { return std::string(name); }

// The type a field holds, seen through std::optional.
template <class T>
struct Held {
  using type = T;
};
// Peels the optional off, so a setter can parse into a plain number and let the assignment to the
// field set the optional.
template <class T>
struct Held<std::optional<T>> {
  using type = T;
};
// The member access yields a reference, so remove_cvref_t has to strip it before Held can match.
// For &GameOptions::frames the result is int64_t, for &GameOptions::runs it is int.
template <auto Field>
using FieldType = typename Held<std::remove_cvref_t<decltype(std::declval<GameOptions&>().*Field)>>::type;

// Setters for the common shapes of a value; the row names the field they set.

template <auto Field>
ParseResult Switch(std::string_view, const std::string&, GameOptions& o, std::string&) {
  o.*Field = true;
  return ParseResult::kRun;
}

// Check(name, raw value, field, error) may normalise the field; it returns kRun when the value can be used.
using TextCheck = ParseResult (*)(std::string_view, const std::string&, std::string&, std::string&);

// Stores text as given. With no Check, as for --trace, whatever was typed is accepted, an empty
// text included.
template <auto Field, TextCheck Check = nullptr>
ParseResult Text(std::string_view name, const std::string& v, GameOptions& o, std::string& error) {
  // The field is filled before the check runs, because Check edits the stored copy while v keeps
  // the typed text for the message. A refused value therefore stays in the field, and the options
  // are meaningful only after kRun.
  o.*Field = v;
  if constexpr (Check != nullptr) return Check(name, v, o.*Field, error);
  return ParseResult::kRun;
}

// An integer of the field's type, at least Least (0: "non-negative", 1: "positive").
template <auto Field, int Least>
ParseResult Count(std::string_view name, const std::string& v, GameOptions& o, std::string& error) {
  // The error text below knows just two wordings, so another minimum would need its own message.
  static_assert(Least == 0 || Least == 1);
  FieldType<Field> n{};
  // For the unsigned seed the comparison with Least can never be true; a negative seed is already
  // refused by ParseNumber. A value too large for the field ends here too, with the same message.
  if (!ParseNumber(v, n) || n < Least) {
    error = Flag(name) + (Least == 0 ? " needs a non-negative integer, not '" : " needs a positive integer, not '") +
            v + "'";
    return ParseResult::kError;
  }
  // Written only once the value has passed, so a refused one leaves the default in place.
  o.*Field = n;
  return ParseResult::kRun;
}

// Seconds from 0 to kMaxSeconds. Not a number is malformed; an endless or too long time is unusable.
template <auto Field>
ParseResult Seconds(std::string_view name, const std::string& v, GameOptions& o, std::string& error) {
  double s = 0;
  // Written as !(s >= 0) rather than s < 0 because comparisons with NaN are false: this form
  // refuses "nan" along with "-1".
  if (!ParseReal(v, s) || !(s >= 0))
    return error = Flag(name) + " needs a non-negative number, not '" + v + "'", ParseResult::kError;
  // "inf" gets past the test above and ends here, so it leads to exit code 1, whereas "abc" leads
  // to 2. Exactly 1000000 is still accepted.
  if (!std::isfinite(s) || s > kMaxSeconds)
    return error = Flag(name) + " needs a finite number of seconds up to 1000000, not '" + v + "'",
           ParseResult::kUnusable;
  o.*Field = s;
  return ParseResult::kRun;
}

// A number from 0 to 1.
template <auto Field>
ParseResult Fraction(std::string_view name, const std::string& v, GameOptions& o, std::string& error) {
  // The variable has the field's own type, which picks stof or stod in ParseReal; botSkill is a
  // float.
  FieldType<Field> f = 0;
  // The range is tested positively and then negated, so NaN, which is in no range, is refused.
  // Both 0 and 1 are allowed.
  if (!ParseReal(v, f) || !(f >= 0 && f <= 1))
    return error = Flag(name) + " needs a number from 0 to 1, not '" + v + "'", ParseResult::kError;
  o.*Field = f;
  return ParseResult::kRun;
}

// Setters and checks of one option each.

ParseResult Help(std::string_view, const std::string&, GameOptions&, std::string&) { return ParseResult::kHelp; }
// Like Help, it touches no field: the result alone makes the callback in ParseOptions end the
// parse.
ParseResult Version(std::string_view, const std::string&, GameOptions&, std::string&) { return ParseResult::kVersion; }

// Reuses Count for parsing and the message, then records whether a seed was given.
ParseResult Seed(std::string_view name, const std::string& v, GameOptions& o, std::string& error) {
  const ParseResult r = Count<&GameOptions::seed, 0>(name, v, o, error);
  // The value alone cannot tell: "--seed 1" equals the default, yet it must keep a window run from
  // seeding from the clock.
  o.seedGiven = r == ParseResult::kRun;
  return r;
}

// An optional setting of the local services: a share from 0 to 1 (Share) or seconds.
template <auto Field, bool Share>
ParseResult ServiceNumber(std::string_view name, const std::string& v, GameOptions& o, std::string& error) {
  double x = 0;
  // Unlike in Seconds, an infinite value is malformed here, and seconds have no upper limit. The
  // limit of 1 applies only when Share is true, so a latency of 2.5 passes and a fill rate of 2.5
  // does not.
  if (!ParseReal(v, x) || !(x >= 0) || !std::isfinite(x) || (Share && x > 1))
    return error = Flag(name) + (Share ? " needs a share from 0 to 1" : " needs a non-negative number of seconds") +
                   ", not '" + v + "'",
           ParseResult::kError;
  // Assigning sets the optional even for 0, so "--ads-fill 0" stays distinct from leaving the
  // option out.
  o.*Field = x;
  return ParseResult::kRun;
}

ParseResult SignIn(std::string_view name, const std::string& v, GameOptions& o, std::string& error) {
  // The match is exact, case included. An empty text is refused, which keeps an empty gpgSignIn
  // free to mean that the settings decide.
  if (v != "success" && v != "failure")
    return error = Flag(name) + " takes success or failure, not '" + v + "'", ParseResult::kError;
  o.gpgSignIn = v;
  return ParseResult::kRun;
}

ParseResult ServerTime(std::string_view name, const std::string& v, GameOptions& o, std::string& error) {
  int64_t t = 0;
  // The value is read in 64 bits and then held to the range of a signed 32-bit integer, so
  // 2147483647 passes and 2147483648 does not. Zero is refused as well.
  if (!ParseNumber(v, t) || t < 1 || t > INT32_MAX)
    return error = Flag(name) + " needs Unix seconds from 1 to 2147483647, not '" + v + "'", ParseResult::kError;
  o.serverTime = t;
  return ParseResult::kRun;
}

// Only looks at the path and creates nothing.
ParseResult DataFolder(std::string_view name, const std::string&, std::string& dir, std::string& error) {
  if (dir.empty()) return error = Flag(name) + " needs a folder, not an empty text", ParseResult::kUnusable;
  std::error_code ec;
  // A path that does not exist yet is accepted; only something present that is no folder is
  // refused. The error_code overloads report a failed lookup as false instead of throwing.
  if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec))
    return error = Flag(name) + " '" + dir + "' is a file, not a folder", ParseResult::kUnusable;
  return ParseResult::kRun;
}

// Trailing slashes go, so that request paths join with one.
ParseResult ServerBase(std::string_view name, const std::string& v, std::string& server, std::string& error) {
  while (server.size() > 1 && server.back() == '/') server.pop_back();
  if (server != "none" && !engine::net::HttpClient::IsValidBase(server))
    return error = Flag(name) + " needs none or http://HOST[:PORT] or https://HOST[:PORT], not '" + v + "'",
           ParseResult::kError;
  return ParseResult::kRun;
}

// The file is checked here but not read. An empty path fails the second test, so after a
// successful parse an empty scriptPath means that no script was given.
ParseResult ScriptFile(std::string_view name, const std::string&, std::string& path, std::string& error) {
  std::error_code ec;
  // Must come before the regular-file test: a folder fails that one too, and would then give
  // kError (exit code 2) instead of kUnusable (1).
  if (std::filesystem::is_directory(path, ec))
    return error = Flag(name) + " '" + path + "' is a folder, not a script file", ParseResult::kUnusable;
  if (!std::filesystem::is_regular_file(path, ec))
    return error = "the script file '" + path + "' does not exist", ParseResult::kError;
  return ParseResult::kRun;
}

ParseResult Retry(std::string_view name, const std::string& v, GameOptions& o, std::string& error) {
  if (v != "decline" && v != "rubies")
    return error = Flag(name) + " takes decline or rubies, not '" + v + "'", ParseResult::kError;
  // The check above leaves two possible words, so comparing with one of them settles the flag.
  o.retryWithRubies = v == "rubies";
  return ParseResult::kRun;
}

// Sets windowWidth and windowHeight.
ParseResult WindowSize(std::string_view name, const std::string& v, GameOptions& o, std::string& error) {
  // Splits at the first x: "540x960" gives "540" and "960". In "540x960x2" the second part is
  // "960x2", which ParseNumber refuses because of the text left over.
  const size_t x = v.find('x');
  int w = 0, h = 0;
  if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) || w < 64 ||
      h < 64 || w > 16384 || h > 16384)
    return error = Flag(name) + " needs WIDTHxHEIGHT from 64 to 16384, such as 540x960, not '" + v + "'",
           ParseResult::kError;
  // Both sides have passed by now, so a refused size never changes just one of them.
  o.windowWidth = w;
  o.windowHeight = h;
  return ParseResult::kRun;
}

// Lines of --help: the option column is this wide, text wraps at kHelpWidth.
constexpr size_t kHelpIndent = 23;
// Counted in bytes from the start of the line, indent included.
constexpr size_t kHelpWidth = 104;

// words of text wrapped into lines that start at the help column
void AppendWrapped(std::string& out, std::string_view text, size_t column) {
  // The caller has already written the line up to column, so counting starts there and not at 0.
  size_t lineLength = column;
  bool first = true;
  while (!text.empty()) {
    const size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    // The 1 is the space before the word: at length 98 a word of 5 fills the line to exactly 104,
    // and one of 6 moves down. A word too long for any line is still written, because first is
    // true at the start of a line.
    if (!first && lineLength + 1 + word.size() > kHelpWidth) {
      out += "\n" + std::string(kHelpIndent, ' ');
      lineLength = kHelpIndent;
      first = true;
    }
    // The comma keeps both actions under the one if, so the count grows only when a space is
    // written.
    if (!first) out += ' ', ++lineLength;
    out += word;
    lineLength += word.size();
    first = false;
  }
  out += '\n';
}
}  // namespace

// The option table. To add an option (--server-time T, --ads-fill R, --ads-latency S, ...): one row here, in
// the place it should take in --help, and the same row in README's option table (OptionsTest fails until
// README lists it with the same text). No other code changes: an option written as an `else if (a == "--x")`
// branch of a hand parser becomes a row. The setters above serve most values (Switch, Text, Count, Seconds,
// Fraction); an option with its own rule gets a small setter beside Retry or WindowSize.
std::span<const OptionRow> OptionTable() {
  // Static storage matters: the returned span, and the row references held by the callbacks in
  // ParseOptions, point into this array.
  static constexpr OptionRow kRows[] = {
      {"--headless", "", "run without window or sound, 1/60 s of simulated time per frame",
       Switch<&GameOptions::headless>},
      {"--data-dir", "DIR",
       "the persistent data folder (profile, analytics log, shared files); default $XDG_DATA_HOME/zorblast for a window run, a throw-away folder for a headless or autoplay run",
       Text<&GameOptions::dataDir, DataFolder>},
      {"--seed", "N", "seed of the game's random generator (default 1; a window run without it seeds from the clock)",
       Seed},
      {"--frames", "N", "stop after N frames", Count<&GameOptions::frames, 0>},
      {"--seconds", "T", "stop after T seconds of real time (simulated in headless runs), up to 1000000",
       Seconds<&GameOptions::seconds>},
      {"--server", "URL|none",
       "base address of the configuration server, http://HOST[:PORT] or https://HOST[:PORT] (default: server.baseUrl "
       "of settings.json), or none to play offline without a request",
       Text<&GameOptions::server, ServerBase>},
      {"--ads-fill", "R", "share of advertisement loads that fill, 0 to 1 (default: ads.fillRate of settings.json)",
       ServiceNumber<&GameOptions::adsFill, true>},
      {"--ads-failure", "R", "share of advertisement loads that fail, 0 to 1 (default: the settings)",
       ServiceNumber<&GameOptions::adsFailure, true>},
      {"--ads-latency", "S", "seconds from an advertisement load to its answer (default: the settings)",
       ServiceNumber<&GameOptions::adsLatency, false>},
      {"--gpg-sign-in", "success|failure", "whether signing in to the local games service succeeds (default: the settings)",
       SignIn},
      {"--server-time", "T",
       "the server time of this launch in Unix seconds (1 to 2147483647), in place of the configuration's "
       "timestamp: the daily calendar, missions and boost count from it",
       ServerTime},
      {"--script", "FILE", "timed input, one command a line", Text<&GameOptions::scriptPath, ScriptFile>,
       "<seconds> tap left|right | tap <x> <y>  (pixels, origin top-left)\n"
       "<seconds> button <ObjectName>\n"
       "<seconds> type <FieldName> <text>  (replaces the entry's text)\n"
       "<seconds> back\n"
       "<seconds> key <name>\n"
       "<seconds> capture <file.png>  (the next presented frame; window runs)\n"
       "<seconds> wait <ObjectName> [<limit>]  (hold until it is shown, giving up after limit seconds, default\n"
       "          30, with exit code 3; later lines keep their spacing)\n"
       "<seconds> quit"},
      {"--replay", "FILE",
       "headless: play the replay FILE in the game and print one JSON line of what it reached (exit 0 when its score is the recorded one, 3 when not, 1 when FILE is no valid replay)",
       Text<&GameOptions::replayPath>},
      {"--trace", "FILE", "write the event trace (JSON lines) to FILE", Text<&GameOptions::tracePath>},
      {"--dump-state", "FILE", "write the game's state as JSON to FILE at exit", Text<&GameOptions::dumpPath>},
      {"--autoplay", "", "a bot plays from the home screen through the real screens, with taps and buttons",
       Switch<&GameOptions::autoplay>},
      {"--runs", "N", "runs the bot plays before it quits (default 1)", Count<&GameOptions::runs, 1>},
      {"--retry", "decline|rubies",
       "whether the bot declines the second chance or pays for it with rubies (default decline)", Retry},
      {"--bot-skill", "S", "the bot's skill, 0 (weak) to 1 (strong); default 0.7, a player who knows the controls",
       Fraction<&GameOptions::botSkill>},
      {"--bot-reaction", "SECONDS",
       "the bot taps the cued side this many seconds after each enemy's cue, as a player who watches the cues "
       "(default: the bot's skill sets its reaction and aim)",
       Seconds<&GameOptions::botReaction>},
      {"--window", "WxH",
       "window size in screen points (default 540x960; resizable, the picture keeps 9:16 with black bands)",
       WindowSize},
      {"--exit-after-first-frame", "", "print the time from start to the first presented frame, then quit",
       Switch<&GameOptions::exitAfterFirstFrame>},
      {"--report-latency", "",
       "print the time from a tap's event to the present of its frame at exit; it counts the window's own "
       "taps and clicks only, not those of --script or --autoplay",
       Switch<&GameOptions::reportLatency>},
      {"--frame-log", "FILE",
       "window runs: one line per presented frame to FILE (frame, work ms, gap ms, late, what was loaded) and a "
       "summary of late frames and gaps at exit; headless runs present no frames and ignore it (with a note)",
       Text<&GameOptions::frameLogPath>},
      {"--help", "", "list the options", Help, {}, "-h"},
      {"--version", "", "print the version of the build", Version},
  };
  return kRows;
}

// Reads byte by byte. A pass of the loop either copies a character and skips its bytes, or escapes
// a single byte, so it moves forward on malformed input too.
std::string Printable(std::string_view text) {
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  // Two hex digits, high half first: byte 0x1b becomes \x1b.
  auto escape = [&](unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  };
  for (size_t i = 0; i < text.size();) {
    // A plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // tests and the index into kHex.
    const auto c = static_cast<unsigned char>(text[i]);
    // Tested before the printable range, which contains the backslash. Doubling it keeps a typed
    // "\x1b" apart from an escaped control byte.
    if (c == '\\') {
      out += "\\\\";
      ++i;
      continue;
    }
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A well-formed UTF-8 sequence of a printable character (no overlong form, surrogate or C1 control).
    size_t len = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    // A sequence cut off by the end of the text fails the length test and is escaped, so text[i +
    // k] below stays in bounds.
    if (len && i + len <= text.size()) {
      // Keeps the payload bits of the lead byte; the loop adds six bits per following byte. For c3
      // a9 this is 3, then 3 * 64 + 0x29 = 0xe9.
      uint32_t cp = c & (len == 2 ? 0x1f : len == 3 ? 0x0f : 0x07);
      for (size_t k = 1; k < len && len; ++k) {
        const auto t = static_cast<unsigned char>(text[i + k]);
        // Anything but a 10xxxxxx byte spoils the sequence: a len of 0 ends the loop and fails the
        // test below.
        if ((t & 0xc0) != 0x80) len = 0;
        cp = (cp << 6) | (t & 0x3f);
      }
      // The smallest code point that needs this many bytes. The sequence e0 80 80 decodes to 0,
      // below 0x800, and is refused as overlong.
      const uint32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
      if (len && cp >= least && cp > 0x9f && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff)) {
        out.append(text.substr(i, len));
        i += len;
        continue;
      }
    }
    // Only the first byte is given up; the bytes after it are judged afresh. The C1 control c2 85
    // thus comes out as \xc2\x85.
    escape(c);
    ++i;
  }
  return out;
}

std::string HelpText() {
  std::string out = "usage: zorblast-game [options]\n\n";
  for (const OptionRow& row : OptionTable()) {
    // Pads the usage to the help column: "  --seed N" is 10 characters long and gets 13 spaces.
    // With 22 or more the text moves to the next line, so at least two spaces separate the
    // columns.
    std::string usage = "  " + std::string(row.name);
    if (!row.placeholder.empty()) usage += " " + std::string(row.placeholder);
    // A long option name takes its own line; the text starts below it.
    usage += usage.size() < kHelpIndent - 1 ? std::string(kHelpIndent - usage.size(), ' ')
                                            : "\n" + std::string(kHelpIndent, ' ');
    out += usage;
    AppendWrapped(out, row.help, kHelpIndent);
    // Detail lines keep their own breaks and are not wrapped; they sit two columns deeper than the
    // help text. The last one needs no newline at its end.
    for (std::string_view rest = row.detail; !rest.empty();) {
      const size_t end = rest.find('\n');
      out += std::string(kHelpIndent + 2, ' ') + std::string(rest.substr(0, end)) + "\n";
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
  }
  return out + R"(
exit codes: 0 the game ended normally (a replay: it reached its recorded end); 1 something given cannot
be used (a script line, a data folder, a run time, broken game data, a file that is no valid replay); 2
the command line is malformed, or there is no display; 3 a script's wait gave up (its object was not
shown within the wait's limit), or a replay did not reach its recorded score and last frame
)";
}

std::string NothingToDoNote(const GameOptions& o) {
  // seconds and frames are tested for being set, not for their value, so "--frames 0" counts as a
  // limit and gives no note.
  if (!o.headless || o.autoplay || !o.scriptPath.empty() || !o.replayPath.empty() || o.seconds || o.frames) return {};
  return "zorblast-game: running headless with nothing to do: the game waits on its first screen until you stop "
         "it (Ctrl+C). Add --autoplay to watch a bot play (with --trace /dev/stdout to see its events), "
         "--script FILE for your own input, or --seconds T to stop after T seconds.";
}

ParseResult ParseOptions(const std::vector<std::string>& args, GameOptions& o, std::string& error) {
  CLI::App app("zorblast-game");
  cli::Prepare(app, nullptr);  // the table has the rows of --help and --version
  for (const OptionRow& row : OptionTable()) {
    // An alias goes first, separated by a comma: "-h,--help". Without one the name stands alone.
    const std::string spellings = (row.alias.empty() ? "" : std::string(row.alias) + ",") + std::string(row.name);
    // row refers to an element of the static table, so the reference outlives this loop; o must
    // live until cli::Parse is done.
    const auto set = [&row, &o](const std::string& value) {
      std::string why;
      switch (row.set(row.name, value, o, why)) {
        case ParseResult::kRun:
          return;
        case ParseResult::kHelp:
          // No break follows this call or ShowVersion, so both must leave by an exception: a
          // return would run on into the next case.
          cli::ShowHelp(HelpText());
        case ParseResult::kVersion:
          cli::ShowVersion();
        case ParseResult::kError:
          throw cli::Refusal(why, cli::kMalformed);
        case ParseResult::kUnusable:
          // The exit code is what carries the difference between unusable and malformed through
          // the library to the end of this function.
          throw cli::Refusal(why, kExitUnusable);
      }
    };
    // An empty placeholder marks a switch, whose setter gets an empty value. The lambdas hold set
    // by copy, since set itself ends with this pass of the loop.
    if (row.placeholder.empty())
      cli::AddSwitch(app, spellings, [set] { set(""); });
    else
      cli::AddValue(app, spellings, std::string(row.placeholder), set);
  }
  const cli::Outcome outcome = cli::Parse(app, args);
  switch (outcome.kind) {
    // The replay rule involves four fields, so it waits until the parse is over; a single setter
    // could not know what the other options bring.
    case cli::Outcome::kRun:
      // A replay is its own input: it plays headless, with nobody else at the controls.
      if (!o.replayPath.empty() && (!o.headless || o.autoplay || !o.scriptPath.empty())) {
        error = "--replay plays headless (--headless), without --autoplay or --script";
        return ParseResult::kError;
      }
      return ParseResult::kRun;
    case cli::Outcome::kHelp:
      return ParseResult::kHelp;
    case cli::Outcome::kVersion:
      return ParseResult::kVersion;
    case cli::Outcome::kRefused:
      break;
  }
  error = outcome.text;
  // Reverses the mapping made in the callback: code 1 becomes kUnusable, and any other refusal,
  // such as one with cli::kMalformed, becomes kError.
  return outcome.exitCode == kExitUnusable ? ParseResult::kUnusable : ParseResult::kError;
}

}  // namespace app
