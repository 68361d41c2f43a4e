// zorblast-server: the configuration and coupon server, and its admin commands.
//
//   zorblast-server [serve] [options]      run the server
//   zorblast-server coupon create|import|list|revoke ...
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AccessLog.h"
#include "ConfigDocument.h"
#include "CostumeCatalogue.h"
#include "CouponCode.h"
#include "CouponCsv.h"
#include "HttpService.h"
#include "OpenCouponStore.h"

namespace fs = std::filesystem;
using namespace zorblast::server;

namespace {

void Say(const std::string& text) { std::fprintf(stderr, "zorblast-server: %s\n", text.c_str()); }

std::string DefaultDb() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  fs::path base = xdg && *xdg ? fs::path(xdg) : fs::path(home && *home ? home : ".") / ".local" / "share";
  return (base / "zorblast" / "coupons.db").string();
}

std::string BesideBinary(const std::string& relative) {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? relative : (exe.parent_path() / relative).string();
}
std::string DefaultConfig() { return BesideBinary("server/config.json"); }
std::string CostumeCatalogueFile() { return BesideBinary("server/CostumeInfo.csv"); }

// "--name value" and "--name=value" options after the command words; flags take no value.
struct Args {
  std::map<std::string, std::string> values;
  std::vector<std::string> positional;
  bool help = false;
  std::string error;

  static Args Parse(const std::vector<std::string>& words, const std::vector<std::string>& valued) {
    Args a;
    for (size_t i = 0; i < words.size(); ++i) {
      const std::string& w = words[i];
      if (w == "--help" || w == "-h") {
        a.help = true;
      } else if (w.rfind("--", 0) == 0) {
        std::string name = w.substr(2), value;
        const auto eq = name.find('=');
        bool inline_value = eq != std::string::npos;
        if (inline_value) {
          value = name.substr(eq + 1);
          name.resize(eq);
        }
        if (std::find(valued.begin(), valued.end(), name) == valued.end()) {
          a.error = "unknown option --" + name;
          return a;
        }
        if (!inline_value) {
          if (i + 1 >= words.size()) {
            a.error = "--" + name + " needs a value";
            return a;
          }
          value = words[++i];
        }
        a.values[name] = value;
      } else {
        a.positional.push_back(w);
      }
    }
    return a;
  }
  bool Has(const std::string& name) const { return values.count(name) != 0; }
  std::string Get(const std::string& name, const std::string& fallback = "") const {
    const auto it = values.find(name);
    return it == values.end() ? fallback : it->second;
  }
  // A whole decimal number in [min, max]; sets `error` otherwise, with `why` after the range.
  int64_t Number(const std::string& name, int64_t fallback, int64_t min, int64_t max, const char* why = "") {
    if (!Has(name)) return fallback;
    const std::string text = Get(name);
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < min || v > max) {
      if (error.empty())
        error = "--" + name + " must be a whole number in " + std::to_string(min) + ".." + std::to_string(max) + why;
      return fallback;
    }
    return v;
  }
};

int Usage(const char* text, int status) {
  std::fputs(text, status == 0 ? stdout : stderr);
  return status;
}

constexpr const char* kTopHelp = R"(Usage: zorblast-server [serve] [options]       run the server (serve --help)
       zorblast-server coupon create [options]  make coupons (coupon create --help)
       zorblast-server coupon import FILE.csv [--db DB]  load many coupons at once
       zorblast-server coupon list [--db FILE]  list coupons
       zorblast-server coupon revoke CODE [--db FILE]
)";

constexpr const char* kServeHelp = R"(Usage: zorblast-server [serve] [options]

Serves GET /config, GET /verifyCoupon and GET /health.

  --listen ADDR          address to listen on (default 127.0.0.1)
  --port N               port (default 8080); 0 picks a free one. The address is printed on stdout
                         as "listening on http://ADDR:PORT"
  --config FILE          configuration document (default: server/config.json beside the binary);
                         checked at start (a fault stops the server, status 1) and again on SIGHUP
                         (a faulty new file keeps the served one)
  --db FILE|URI          coupon database: an SQLite file (default $XDG_DATA_HOME/zorblast/coupons.db,
                         ~/.local/share/zorblast/coupons.db without XDG_DATA_HOME), or a PostgreSQL
                         database postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME shared by several
                         servers (the schema is made or brought up to date at start)
  --db-pool N            PostgreSQL connections of this server (default 8)
  --cert FILE --key FILE serve HTTPS with this PEM certificate chain and private key
  --access-log FILE      append the access log to FILE instead of stderr
  --threads N            I/O threads (default one per core, at least 2); connections do not hold one
  --max-connections N    open connections at most (default 16384, bounded by the descriptor limit);
                         further ones are closed at once and counted on stderr
  --idle-timeout S       an idle keep-alive connection is closed after S seconds (default 5)
  --request-timeout S    a request must arrive whole within S seconds of its first byte (default 10)
  --invalid-limit N      invalid coupon attempts an address may make per window before it is
                         answered {"error":"rate_limited"} (default 10; 0 turns the limit off)
  --invalid-window S     the window in seconds (default 60)
  --trusted-proxy ADDR   a load balancer's address: its requests are counted and logged as from the
                         client it names last in X-Forwarded-For

SIGTERM or SIGINT stops after answering the requests under way; SIGHUP reloads --config.
)";

constexpr const char* kCreateHelp = R"(Usage: zorblast-server coupon create [--code C] --rubi N [--coin N] [--costume ID]
                                     [--uses N] [--expires YYYY-MM-DD] [--count K] [--db FILE]

Adds coupons and prints their codes, one a line.

  --code C        the code (1 to 64 printable ASCII characters, no spaces; compared exactly).
                  Without it a random 14-character code is made (69 bits, no 0/O/1/I/L)
  --rubi N        rubies granted (required; 0 to 1000000: the game pays nothing for more)
  --coin N        coins granted (default 0; at most 1000000)
  --costume ID    costume granted: one of the game's (server/CostumeInfo.csv beside the binary); needs
                  --rubi above 0, since the game grants a costume only with rubies
  --uses N        redemptions allowed in total, by anyone (default 1). A request carries no player
                  identity: a code with several uses is shared by all players
  --expires DATE  last day (UTC) on which the coupon is accepted
  --count K       make K random codes with these grants (default 1; not with --code)
  --db FILE|URI   coupon database (default as for serve)
)";

constexpr const char* kImportHelp = R"(Usage: zorblast-server coupon import FILE.csv [--db FILE|URI]

Adds every coupon of the CSV file in one transaction: all of them, or none when a line is faulty or
a code exists already (the line is named). The first line names the columns:

  code,rubi,coin,costume,uses,expires

code and rubi are required, the others optional and in any order; an empty field takes the default
of `coupon create` (coin 0, no costume, 1 use, no expiry). Each line is checked as `coupon create`
checks its options: rubi and coin 0..1000000, a costume of the game. expires is the last day (UTC, YYYY-MM-DD)
on which the coupon is accepted. A field may be quoted ("a,b"; "" inside quotes is a quote).
Prints the number of coupons added.
)";

constexpr const char* kListHelp = R"(Usage: zorblast-server coupon list [--db FILE]

One coupon a line: code, rubi, coin, costume, uses/max, expiry (UTC, last day), state, log tag
(the tag the access log writes instead of the code).
)";

constexpr const char* kRevokeHelp = R"(Usage: zorblast-server coupon revoke CODE [--db FILE]

Marks the coupon revoked: from now on it is answered "invalid".
)";

std::unique_ptr<CouponStore> OpenStore(const std::string& spec, int poolSize = 1) {
  StoreOptions options;
  options.poolSize = poolSize;
  std::string error;
  auto store = OpenCouponStore(spec, options, &error);
  if (!store) Say("cannot open the coupon database " + error);
  return store;
}

std::string LastDay(int64_t endOfDay) {
  const time_t t = time_t(endOfDay - 86400);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return text;
}

int CouponCreate(const std::vector<std::string>& words) {
  Args a = Args::Parse(words, {"code", "rubi", "coin", "costume", "uses", "expires", "count", "db"});
  if (a.help) return Usage(kCreateHelp, 0);
  if (a.error.empty() && !a.positional.empty()) a.error = "unexpected " + a.positional[0];
  if (a.error.empty() && !a.Has("rubi")) a.error = "--rubi is required";
  Coupon c;
  constexpr const char* kPaysNothing = ": the game pays nothing for a larger amount";
  c.rubi = int32_t(a.Number("rubi", 0, 0, kMaxCouponAmount, kPaysNothing));
  c.coin = int32_t(a.Number("coin", 0, 0, kMaxCouponAmount, kPaysNothing));
  c.costumeId = int32_t(a.Number("costume", 0, 1, INT32_MAX));
  c.maxUses = int32_t(a.Number("uses", 1, 1, INT32_MAX));
  const int64_t count = a.Number("count", 1, 1, 10'000'000);
  if (a.error.empty() && c.costumeId > 0 && c.rubi == 0)
    a.error = "a costume coupon needs --rubi above 0: the game grants no costume without rubies";
  if (a.error.empty() && c.costumeId > 0) {
    std::string why;
    const auto catalogue = CostumeCatalogue::Load(CostumeCatalogueFile(), &why);
    if (!catalogue) {
      Say("no coupon made: the costume cannot be checked: " + why);
      return 1;
    }
    if (!catalogue->Has(c.costumeId))
      a.error = "--costume " + std::to_string(c.costumeId) + " is not a costume of the game (" + CostumeCatalogueFile() + ")";
  }
  if (a.error.empty() && a.Has("expires")) {
    c.expiresAt = EndOfDay(a.Get("expires"));
    if (!c.expiresAt) a.error = "--expires must be a date YYYY-MM-DD";
  }
  if (a.error.empty() && a.Has("code")) {
    if (!CouponCode::IsWellFormed(a.Get("code")))
      a.error = "--code must be 1 to 64 printable ASCII characters without spaces";
    else if (count != 1)
      a.error = "--count makes random codes; it cannot be used with --code";
  }
  if (!a.error.empty()) {
    Say(a.error);
    return Usage(kCreateHelp, 2);
  }
  std::vector<Coupon> coupons;
  coupons.reserve(size_t(count));
  for (int64_t i = 0; i < count; ++i) {
    Coupon made = c;
    if (a.Has("code")) {
      made.code = a.Get("code");
    } else if (auto code = CouponCode::Generate()) {
      made.code = *code;
    } else {
      Say("the system gave no random bytes; no coupon made");
      return 1;
    }
    coupons.push_back(std::move(made));
  }
  auto store = OpenStore(a.Get("db", DefaultDb()));
  if (!store) return 1;
  std::string error;
  if (!store->Create(coupons, &error)) {
    Say("no coupon made: " + error);
    return 1;
  }
  std::string out;
  for (const Coupon& made : coupons) out += made.code + "\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}

int CouponImport(const std::vector<std::string>& words) {
  Args a = Args::Parse(words, {"db"});
  if (a.help) return Usage(kImportHelp, 0);
  if (a.error.empty() && a.positional.size() != 1) a.error = "give exactly one CSV file";
  if (!a.error.empty()) {
    Say(a.error);
    return Usage(kImportHelp, 2);
  }
  const std::string file = a.positional[0];
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) {
    Say("cannot read " + file + ": " + std::strerror(errno));
    return 1;
  }
  std::string text;
  char buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
  std::fclose(in);
  const CsvCoupons parsed = ParseCouponCsv(text);
  if (!parsed.error.empty()) {
    Say(file + ": " + parsed.error + "; no coupon added");
    return 1;
  }
  // The catalogue only when a line names a costume: a file without any is imported without it.
  std::optional<CostumeCatalogue> catalogue;
  for (size_t i = 0; i < parsed.coupons.size(); ++i) {
    const int32_t costume = parsed.coupons[i].costumeId;
    if (costume == 0) continue;
    std::string why;
    if (!catalogue && !(catalogue = CostumeCatalogue::Load(CostumeCatalogueFile(), &why))) {
      Say(file + ": the costumes cannot be checked: " + why + "; no coupon added");
      return 1;
    }
    if (!catalogue->Has(costume)) {
      Say(file + ": line " + std::to_string(parsed.lines[i]) + ": costume " + std::to_string(costume) +
          " is not a costume of the game (" + CostumeCatalogueFile() + "); no coupon added");
      return 1;
    }
  }
  auto store = OpenStore(a.Get("db", DefaultDb()));
  if (!store) return 1;
  std::string error;
  if (!store->Create(parsed.coupons, &error)) {
    // Name the line of a code that exists already.
    for (size_t i = 0; i < parsed.coupons.size(); ++i)
      if (error == "a coupon with the code " + parsed.coupons[i].code + " exists") {
        error = "line " + std::to_string(parsed.lines[i]) + ": " + error;
        break;
      }
    Say(file + ": " + error + "; no coupon added");
    return 1;
  }
  std::printf("imported %zu coupons\n", parsed.coupons.size());
  return 0;
}

int CouponList(const std::vector<std::string>& words) {
  Args a = Args::Parse(words, {"db"});
  if (a.help) return Usage(kListHelp, 0);
  if (a.error.empty() && !a.positional.empty()) a.error = "unexpected " + a.positional[0];
  if (!a.error.empty()) {
    Say(a.error);
    return Usage(kListHelp, 2);
  }
  auto store = OpenStore(a.Get("db", DefaultDb()));
  if (!store) return 1;
  const std::string key = store->LogKey();
  const int64_t now = int64_t(std::time(nullptr));
  std::printf("%-20s %10s %10s %8s %13s %10s %-8s %s\n", "code", "rubi", "coin", "costume", "uses", "expires",
              "state", "log_tag");
  for (const Coupon& c : store->List()) {
    const std::string uses = std::to_string(c.uses) + "/" + std::to_string(c.maxUses);
    const char* state = c.revoked                            ? "revoked"
                        : c.expiresAt && *c.expiresAt <= now ? "expired"
                        : c.uses >= c.maxUses                ? "used"
                                                             : "active";
    std::printf("%-20s %10d %10d %8d %13s %10s %-8s #%s\n", c.code.c_str(), c.rubi, c.coin, c.costumeId, uses.c_str(),
                c.expiresAt ? LastDay(*c.expiresAt).c_str() : "-", state,
                CouponCode::LogTag(key, c.code).c_str());
  }
  return 0;
}

int CouponRevoke(const std::vector<std::string>& words) {
  Args a = Args::Parse(words, {"db"});
  if (a.help) return Usage(kRevokeHelp, 0);
  if (a.error.empty() && a.positional.size() != 1) a.error = "give exactly one code to revoke";
  if (!a.error.empty()) {
    Say(a.error);
    return Usage(kRevokeHelp, 2);
  }
  auto store = OpenStore(a.Get("db", DefaultDb()));
  if (!store) return 1;
  if (!store->Revoke(a.positional[0])) {
    Say("no coupon has the code " + a.positional[0]);
    return 1;
  }
  Say("revoked " + a.positional[0]);
  return 0;
}

int Serve(const std::vector<std::string>& words) {
  Args a = Args::Parse(words, {"listen", "port", "config", "db", "db-pool", "cert", "key", "access-log", "threads",
                               "invalid-limit", "invalid-window", "trusted-proxy", "max-connections", "idle-timeout", "request-timeout"});
  if (a.help) return Usage(kServeHelp, 0);
  if (a.error.empty() && !a.positional.empty()) a.error = "unexpected " + a.positional[0];
  ServiceOptions options;
  options.listen = a.Get("listen", options.listen);
  options.port = int(a.Number("port", options.port, 0, 65535));
  options.certFile = a.Get("cert");
  options.keyFile = a.Get("key");
  options.threads = int(a.Number("threads", 0, 1, 4096));
  options.maxConnections = int(a.Number("max-connections", options.maxConnections, 1, 1'000'000));
  options.keepAliveSeconds = int(a.Number("idle-timeout", options.keepAliveSeconds, 1, 3600));
  options.requestSeconds = int(a.Number("request-timeout", options.requestSeconds, 1, 3600));
  options.invalidLimit = int(a.Number("invalid-limit", options.invalidLimit, 0, 1'000'000));
  options.invalidWindowSeconds = int(a.Number("invalid-window", options.invalidWindowSeconds, 1, 86400));
  const int poolSize = int(a.Number("db-pool", 8, 1, 1000));
  options.trustedProxy = a.Get("trusted-proxy");
  if (!a.error.empty()) {
    Say(a.error);
    return Usage(kServeHelp, 2);
  }

  // The signals are taken by one thread with sigwait, so that reloading and stopping run as plain
  // code rather than in a signal handler. They are blocked before any
  // other thread exists (the access log and the store start threads of their own).
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the server
  // Every open connection is a descriptor: take all the system allows this process.
  if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  const std::string configPath = a.Get("config", DefaultConfig());
  std::string error;
  auto config = ConfigDocument::Load(configPath, &error);
  if (!config) {
    Say("refusing to start: " + error);
    return 1;
  }
  AccessLog log;
  if (a.Has("access-log") && !log.OpenFile(a.Get("access-log"), &error)) {
    Say("cannot open the access log " + error);
    return 1;
  }
  auto store = OpenStore(a.Get("db", DefaultDb()), poolSize);
  if (!store) return 1;

  HttpService service(options, config, *store, log);
  if (!service.Bind(&error)) {
    Say(error);
    return 1;
  }
  const bool v6 = options.listen.find(':') != std::string::npos;
  std::printf("listening on %s://%s%s%s:%d\n", service.tls() ? "https" : "http", v6 ? "[" : "",
              options.listen.c_str(), v6 ? "]" : "", service.port());
  std::fflush(stdout);
  Say("coupons in " + DescribeStore(a.Get("db", DefaultDb())));
  Say("serving " + configPath + " (wave_version " + std::to_string(config->waveVersion()) + ")");

  std::atomic<bool> served{false};
  std::thread signalThread([&] {
    const timespec tick{0, 200'000'000};
    while (!served) {
      const int sig = sigtimedwait(&signals, nullptr, &tick);
      if (sig < 0) continue;  // the tick, or an interruption
      if (sig == SIGHUP) {
        std::string why;
        if (auto fresh = ConfigDocument::Load(configPath, &why)) {
          service.SetConfig(fresh);
          Say("reloaded " + configPath + " (wave_version " + std::to_string(fresh->waveVersion()) + ")");
        } else {
          Say("kept the served configuration; the new one is refused: " + why);
        }
        continue;
      }
      Say(std::string("stopping on ") + (sig == SIGINT ? "SIGINT" : "SIGTERM"));
      service.Stop();
      return;
    }
  });
  service.Run();
  // Run can also end without a signal (the listening socket failed); the tick ends the thread then.
  served = true;
  signalThread.join();
  Say("stopped");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  if (!words.empty() && words[0] == "coupon") {
    if (words.size() < 2 || words[1] == "--help" || words[1] == "-h") return Usage(kTopHelp, words.size() < 2 ? 2 : 0);
    const std::string sub = words[1];
    const std::vector<std::string> rest(words.begin() + 2, words.end());
    if (sub == "create") return CouponCreate(rest);
    if (sub == "import") return CouponImport(rest);
    if (sub == "list") return CouponList(rest);
    if (sub == "revoke") return CouponRevoke(rest);
    Say("unknown coupon command: " + sub);
    return Usage(kTopHelp, 2);
  }
  if (!words.empty() && words[0] == "serve") words.erase(words.begin());
  else if (!words.empty() && (words[0] == "--help" || words[0] == "-h" || words[0] == "help")) {
    std::fputs(kTopHelp, stdout);
    std::fputs("\n", stdout);
    return Usage(kServeHelp, 0);
  }
  return Serve(words);
}
