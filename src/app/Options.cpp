#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "platform/net/HttpClient.h"

namespace app {
namespace {
// Longer than any test or soak run; an endless limit is a typo, not a wish.
constexpr double kMaxSeconds = 1e6;

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}
}  // namespace

std::string Printable(std::string_view text) {
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  auto escape = [&](unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  };
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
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
    if (len && i + len <= text.size()) {
      uint32_t cp = c & (len == 2 ? 0x1f : len == 3 ? 0x0f : 0x07);
      for (size_t k = 1; k < len && len; ++k) {
        const auto t = static_cast<unsigned char>(text[i + k]);
        if ((t & 0xc0) != 0x80) len = 0;
        cp = (cp << 6) | (t & 0x3f);
      }
      const uint32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
      if (len && cp >= least && cp > 0x9f && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff)) {
        out.append(text.substr(i, len));
        i += len;
        continue;
      }
    }
    escape(c);
    ++i;
  }
  return out;
}

std::string HelpText() {
  return R"(usage: zorblast-game [options]

  --headless           run without window or sound, 1/60 s of simulated time per frame
  --data-dir DIR       folder for the profile, the analytics log and shared files
                       (default: $XDG_DATA_HOME/zorblast)
  --seed N             seed of the random generator (default 1)
  --frames N           stop after N frames
  --seconds T          stop after T seconds of real (simulated, in headless runs) time
  --server URL|none    configuration server base address, http://HOST[:PORT] or https://HOST[:PORT]
                       (default: server.baseUrl of settings.json); none plays offline, no request
  --script FILE        timed input, one command per line:
                         <seconds> tap left|right | tap <x> <y>  (pixels, origin top-left)
                         <seconds> button <ObjectName>
                         <seconds> back
                         <seconds> key <name>
                         <seconds> capture <file.png>  (the next presented frame; window runs)
                         <seconds> wait <ObjectName>  (hold until it is shown; later lines keep their spacing)
                         <seconds> quit
  --trace FILE         write the event trace (JSON lines) to FILE
  --dump-state FILE    write the game state (JSON) to FILE at exit
  --autoplay           a bot plays from the home screen, through the real screens
  --runs N             runs the bot plays before it quits (default 1)
  --retry decline|rubies
                       what the bot does with the second chance (default decline)
  --bot-skill S        the bot's skill from 0 (weak) to 1 (strong), default 0.7
  --window WxH         window size in screen points (default 540x960; resizable, the picture
                       keeps 9:16 with black bands)
  --exit-after-first-frame
                       print the time from start to the first presented frame, then quit
  --report-latency     print the time from a tap's event to the present of its frame at exit
  --frame-log FILE     window runs: one line per presented frame to FILE (frame, work ms, gap ms,
                       late, what was loaded); a summary of late frames and gaps at exit.
                       Headless runs present no frames and ignore it (with a note)
  --ads-fill R         share from 0 to 1 of advertisement loads that get one (default: settings)
  --ads-latency S      seconds from an advertisement load to its answer (default: settings)
  --ads-failure R      share from 0 to 1 of advertisement loads that fail (default: settings)
  --gpg-sign-in success|failure
                       the games service's answer to every sign-in (default: settings)
  --help               show this text

exit codes: 0 the game ended normally; 1 something given cannot be used (a script line, a data
folder, a run time, broken game data); 2 the command line is malformed, or there is no display
)";
}

ParseResult ParseOptions(const std::vector<std::string>& args, GameOptions& o, std::string& error) {
  auto value = [&](size_t& i, const std::string& flag, std::string& out) {
    if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
      error = flag + " needs a value";
      return false;
    }
    out = args[++i];
    return true;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string v;
    if (a == "--help" || a == "-h") return ParseResult::kHelp;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--data-dir") {
      if (!value(i, a, o.dataDir)) return ParseResult::kError;
      if (o.dataDir.empty()) return error = "--data-dir needs a folder, not an empty text", ParseResult::kUnusable;
      std::error_code ec;
      if (std::filesystem::exists(o.dataDir, ec) && !std::filesystem::is_directory(o.dataDir, ec))
        return error = "--data-dir '" + o.dataDir + "' is a file, not a folder", ParseResult::kUnusable;
    } else if (a == "--seed") {
      if (!value(i, a, v)) return ParseResult::kError;
      if (!ParseNumber(v, o.seed)) return error = "--seed needs a non-negative integer, not '" + v + "'", ParseResult::kError;
      o.seedGiven = true;
    } else if (a == "--frames") {
      int64_t n = 0;
      if (!value(i, a, v)) return ParseResult::kError;
      if (!ParseNumber(v, n) || n < 0) return error = "--frames needs a non-negative integer, not '" + v + "'", ParseResult::kError;
      o.frames = n;
    } else if (a == "--seconds") {
      if (!value(i, a, v)) return ParseResult::kError;
      try {
        size_t used = 0;
        const double s = std::stod(v, &used);
        if (used != v.size() || !(s >= 0)) throw std::invalid_argument(v);
        if (!std::isfinite(s) || s > kMaxSeconds)
          return error = "--seconds needs a finite number of seconds up to 1000000, not '" + v + "'",
                 ParseResult::kUnusable;
        o.seconds = s;
      } catch (const std::exception&) {
        error = "--seconds needs a non-negative number, not '" + v + "'";
        return ParseResult::kError;
      }
    } else if (a == "--server") {
      if (!value(i, a, o.server)) return ParseResult::kError;
      while (o.server.size() > 1 && o.server.back() == '/') o.server.pop_back();
      if (o.server != "none" && !engine::net::HttpClient::IsValidBase(o.server))
        return error = "--server needs none or http://HOST[:PORT] or https://HOST[:PORT], not '" + args[i] + "'",
               ParseResult::kError;
    } else if (a == "--script") {
      if (!value(i, a, o.scriptPath)) return ParseResult::kError;
      std::error_code ec;
      if (std::filesystem::is_directory(o.scriptPath, ec))
        return error = "--script '" + o.scriptPath + "' is a folder, not a script file", ParseResult::kUnusable;
      if (!std::filesystem::is_regular_file(o.scriptPath, ec)) {
        error = "the script file '" + o.scriptPath + "' does not exist";
        return ParseResult::kError;
      }
    } else if (a == "--trace") {
      if (!value(i, a, o.tracePath)) return ParseResult::kError;
    } else if (a == "--dump-state") {
      if (!value(i, a, o.dumpPath)) return ParseResult::kError;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--runs") {
      if (!value(i, a, v)) return ParseResult::kError;
      if (!ParseNumber(v, o.runs) || o.runs < 1) return error = "--runs needs a positive integer, not '" + v + "'", ParseResult::kError;
    } else if (a == "--retry") {
      if (!value(i, a, v)) return ParseResult::kError;
      if (v != "decline" && v != "rubies") return error = "--retry takes decline or rubies, not '" + v + "'", ParseResult::kError;
      o.retryWithRubies = v == "rubies";
    } else if (a == "--bot-skill") {
      if (!value(i, a, v)) return ParseResult::kError;
      try {
        size_t used = 0;
        const float skill = std::stof(v, &used);
        if (used != v.size() || !(skill >= 0 && skill <= 1)) throw std::invalid_argument(v);
        o.botSkill = skill;
      } catch (const std::exception&) {
        error = "--bot-skill needs a number from 0 to 1, not '" + v + "'";
        return ParseResult::kError;
      }
    } else if (a == "--window") {
      if (!value(i, a, v)) return ParseResult::kError;
      const size_t x = v.find('x');
      int w = 0, h = 0;
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) || w < 64 ||
          h < 64 || w > 16384 || h > 16384)
        return error = "--window needs WIDTHxHEIGHT from 64 to 16384, such as 540x960, not '" + v + "'",
               ParseResult::kError;
      o.windowWidth = w;
      o.windowHeight = h;
    } else if (a == "--exit-after-first-frame") {
      o.exitAfterFirstFrame = true;
    } else if (a == "--report-latency") {
      o.reportLatency = true;
    } else if (a == "--frame-log") {
      if (!value(i, a, o.frameLogPath)) return ParseResult::kError;
    } else if (a == "--ads-fill" || a == "--ads-failure" || a == "--ads-latency") {
      if (!value(i, a, v)) return ParseResult::kError;
      const bool share = a != "--ads-latency";
      double x = 0;
      try {
        size_t used = 0;
        x = std::stod(v, &used);
        if (used != v.size() || !(x >= 0) || !std::isfinite(x) || (share && x > 1)) throw std::invalid_argument(v);
      } catch (const std::exception&) {
        error = a + (share ? " needs a share from 0 to 1" : " needs a non-negative number of seconds") + ", not '" + v + "'";
        return ParseResult::kError;
      }
      (a == "--ads-fill" ? o.adsFill : a == "--ads-failure" ? o.adsFailure : o.adsLatency) = x;
    } else if (a == "--gpg-sign-in") {
      if (!value(i, a, v)) return ParseResult::kError;
      if (v != "success" && v != "failure")
        return error = "--gpg-sign-in takes success or failure, not '" + v + "'", ParseResult::kError;
      o.gpgSignIn = v;
    } else {
      error = "unknown option '" + a + "' (see --help)";
      return ParseResult::kError;
    }
  }
  return ParseResult::kRun;
}

}  // namespace app
