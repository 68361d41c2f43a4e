// zorblast-server: the configuration, coupon and score server, and its admin commands.
//
//   zorblast-server [serve] [options]      run the server
//   zorblast-server coupon create|import|list|revoke ...
#include <signal.h>
#include <systemd/sd-daemon.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AccessLog.h"
#include "cli/CommandLine.h"
#include "ConfigDocument.h"
#include "CostumeCatalogue.h"
#include "CouponCode.h"
#include "CouponCsv.h"
#include "HttpService.h"
#include "OpenCouponStore.h"
#include "PgCouponStore.h"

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
// The build tree keeps the server's files beside the binary; an installed server has them in the
// system's configuration folder and, relative to the binary, in its data folder (so that an unpacked
// package runs from wherever it was unpacked).
std::string InstalledOr(const std::string& inBuildTree, const std::string& installed) {
  const std::string beside = BesideBinary(inBuildTree);
  std::error_code ec;
  return fs::exists(beside, ec) ? beside : installed;
}
std::string DefaultConfig() { return InstalledOr("server/config.json", ZORBLAST_SERVER_SYSCONFDIR "/config.json"); }
std::string CostumeCatalogueFile() {
  return InstalledOr("server/CostumeInfo.csv", BesideBinary(ZORBLAST_SERVER_DATADIR "/CostumeInfo.csv"));
}

// The command words come first; each command's options are read by its own parser (src/cli), so a new
// option is one Add... line in its command.

// A whole decimal number from min to max into out; the refusal names the range, and `why` follows it.
template <class T>
CLI::Option* AddWhole(CLI::App& app, const std::string& name, const std::string& placeholder, T& out, int64_t min,
                      int64_t max, const char* why = "") {
  return cli::AddValue(app, name, placeholder, [=, &out](const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < min || v > max)
      throw cli::Refusal(name + " must be a whole number in " + std::to_string(min) + ".." + std::to_string(max) + why);
    out = T(v);
  });
}

CLI::Option* AddText(CLI::App& app, const std::string& name, const std::string& placeholder, std::string& out) {
  return cli::AddValue(app, name, placeholder, [&out](const std::string& v) { out = v; });
}

// A command line the command cannot take, told in one line (exit code 2).
int Refuse(const std::string& line) {
  Say(line);
  return cli::kMalformed;
}

constexpr const char* kTopHelp = R"(Usage: zorblast-server [serve] [options]       run the server (serve --help)
       zorblast-server coupon create [options]  make coupons (coupon create --help)
       zorblast-server coupon import FILE.csv [--db DB] [--create-db]  load many coupons at once
       zorblast-server coupon list [--db FILE]  list coupons
       zorblast-server coupon revoke CODE [--db FILE]
       zorblast-server --version                the version of the build
)";

constexpr const char* kServeHelp = R"(Usage: zorblast-server [serve] [options]

Serves GET /config, GET /verifyCoupon, GET /health, the checked scores (POST /score, GET
/leaderboard, GET /daily), and with --web a folder's files.

  --listen ADDR          address to listen on (default 127.0.0.1)
  --port N               port (default 8080); 0 picks a free one. The address is printed on stdout
                         as "listening on http://ADDR:PORT"
  --config FILE          configuration document (default: server/config.json beside the binary, or
                         /etc/zorblast/config.json for an installed server);
                         checked at start (a fault stops the server, status 1) and again on SIGHUP
                         (a faulty new file keeps the served one)
  --db FILE|URI          coupon database: an SQLite file (default $XDG_DATA_HOME/zorblast/coupons.db,
                         ~/.local/share/zorblast/coupons.db without XDG_DATA_HOME), or a PostgreSQL
                         database postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME shared by several
                         servers (the schema is made or brought up to date at start)
  --create-db            make the SQLite file when it does not exist (without it a missing file
                         stops the server, status 1)
  --db-pool N            PostgreSQL connections of this server (default 8)
  --cert FILE --key FILE serve HTTPS with this PEM certificate chain and private key
  --access-log FILE      append the access log to FILE instead of stderr; SIGHUP reopens it, so
                         that after a rotation (mv) the server writes the new file
  --threads N            I/O threads (default one per core, at least 2); connections do not hold one
  --max-connections N    open connections at most (default 16384, bounded by the descriptor limit);
                         further ones are closed at once and counted on stderr
  --idle-timeout S       an idle keep-alive connection is closed after S seconds (default 5)
  --request-timeout S    a request must arrive whole within S seconds of its first byte (default 10)
  --invalid-limit N      invalid coupon attempts an address may make per window before it is
                         answered {"error":"rate_limited"} (default 10; 0 turns the limit off)
  --invalid-window S     the window in seconds (default 60)
  --replayer FILE        the game binary that replays a submitted run (default: zorblast-game beside
                         this binary), run as FILE --headless --replay RUN --data-dir DIR
  --data-version HEX     data version whose runs are boarded (repeatable, or HEX,HEX); a run played
                         with any other data is refused unknown_data_version
  --replay-workers N     replays checked at once, each in a worker process (default one per core)
  --replay-queue N       submissions that may wait for a worker (default 64); more get 503 busy
  --replay-cpu S         CPU seconds of a worker (default 5)
  --replay-memory MB     address space of a worker (default 1024)
  --replay-timeout S     wall seconds of a worker before it is killed (default 10)
  --score-limit N        score submissions an address may make per --invalid-window (default 30;
                         0 turns the limit off)
  --trusted-proxy ADDR   a load balancer's address: its requests are counted and logged as from the
                         client it names last in X-Forwarded-For
  --web DIR              serve DIR's files (the web build) at every other path, GET and HEAD only: / is
                         DIR/index.html; no hidden files, nothing outside DIR (symbolic links
                         included); NAME.br or NAME.gz beside NAME is sent to a browser that accepts
                         it, else text and WebAssembly up to 16 MiB are compressed once and kept;
                         names with a content hash (a part of 8+ hex digits between dots, dashes or
                         underscores) are cached for a year, the others revalidated (ETag, 304);
                         every answer is cross-origin isolated (COOP same-origin, COEP require-corp)

SIGTERM or SIGINT stops after answering the requests under way; SIGHUP reloads --config and
reopens --access-log. Under systemd (Type=notify) the server reports when it is ready, reloading
and stopping.
)";

constexpr const char* kCreateHelp = R"(Usage: zorblast-server coupon create [--code C] --rubi N [--coin N] [--costume ID]
                                     [--uses N] [--expires YYYY-MM-DD] [--count K] [--db FILE]
                                     [--create-db]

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
  --create-db     make the SQLite file when it does not exist (without it a missing file is refused)
)";

constexpr const char* kImportHelp = R"(Usage: zorblast-server coupon import FILE.csv [--db FILE|URI] [--create-db]

Adds every coupon of the CSV file in one transaction: all of them, or none when a line is faulty or
a code exists already (the line is named). The first line names the columns:

  code,rubi,coin,costume,uses,expires

code and rubi are required, the others optional and in any order; an empty field takes the default
of `coupon create` (coin 0, no costume, 1 use, no expiry). Each line is checked as `coupon create`
checks its options: rubi and coin 0..1000000, a costume of the game. expires is the last day (UTC, YYYY-MM-DD)
on which the coupon is accepted. A field may be quoted ("a,b"; "" inside quotes is a quote); a UTF-8
byte order mark before the header is skipped.
Prints the number of coupons added. --create-db makes a missing SQLite file, as for coupon create.
)";

constexpr const char* kListHelp = R"(Usage: zorblast-server coupon list [--db FILE]

One coupon a line: code, rubi, coin, costume, uses/max, expiry (UTC, last day), state, log tag
(the tag the access log writes instead of the code).
)";

constexpr const char* kRevokeHelp = R"(Usage: zorblast-server coupon revoke CODE [--db FILE]

Marks the coupon revoked: from now on it is answered "invalid".
)";

// A database file that is not there is made only on request: a mistyped --db would otherwise serve
// an empty database that answers "invalid" to every coupon.
std::unique_ptr<CouponStore> OpenStore(const std::string& spec, bool create, int poolSize = 1) {
  std::error_code ec;
  if (!IsPostgresUri(spec) && !create && !fs::exists(spec, ec)) {
    Say("no coupon database at " + spec + " (--create-db makes a new one)");
    return nullptr;
  }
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
  CLI::App app("coupon create");
  cli::Prepare(app, [] { return std::string(kCreateHelp); });
  Coupon c;
  int64_t count = 1;
  std::optional<std::string> code;
  std::string db = DefaultDb();
  constexpr const char* kPaysNothing = ": the game pays nothing for a larger amount";
  cli::AddValue(app, "--code", "C", [&](const std::string& v) {
    if (!CouponCode::IsWellFormed(v)) throw cli::Refusal("--code must be 1 to 64 printable ASCII characters without spaces");
    code = v;
  });
  const CLI::Option* rubi = AddWhole(app, "--rubi", "N", c.rubi, 0, kMaxCouponAmount, kPaysNothing);
  AddWhole(app, "--coin", "N", c.coin, 0, kMaxCouponAmount, kPaysNothing);
  AddWhole(app, "--costume", "ID", c.costumeId, 1, INT32_MAX);
  AddWhole(app, "--uses", "N", c.maxUses, 1, INT32_MAX);
  cli::AddValue(app, "--expires", "DATE", [&](const std::string& v) {
    if (!(c.expiresAt = EndOfDay(v))) throw cli::Refusal("--expires must be a date YYYY-MM-DD");
  });
  AddWhole(app, "--count", "K", count, 1, 10'000'000);
  AddText(app, "--db", "FILE|URI", db);
  bool createDb = false;
  cli::AddSwitch(app, "--create-db", [&] { createDb = true; });
  if (const int exit = cli::ParseOrExit(app, words, "zorblast-server"); exit >= 0) return exit;
  if (rubi->count() == 0) return Refuse("--rubi is required");
  if (c.costumeId > 0 && c.rubi == 0)
    return Refuse("a costume coupon needs --rubi above 0: the game grants no costume without rubies");
  if (code && count != 1) return Refuse("--count makes random codes; it cannot be used with --code");
  if (c.costumeId > 0) {
    std::string why;
    const auto catalogue = CostumeCatalogue::Load(CostumeCatalogueFile(), &why);
    if (!catalogue) {
      Say("no coupon made: the costume cannot be checked: " + why);
      return 1;
    }
    if (!catalogue->Has(c.costumeId))
      return Refuse("--costume " + std::to_string(c.costumeId) + " is not a costume of the game (" +
                    CostumeCatalogueFile() + ")");
  }
  std::vector<Coupon> coupons;
  coupons.reserve(size_t(count));
  for (int64_t i = 0; i < count; ++i) {
    Coupon made = c;
    if (code) {
      made.code = *code;
    } else if (auto code = CouponCode::Generate()) {
      made.code = *code;
    } else {
      Say("the system gave no random bytes; no coupon made");
      return 1;
    }
    coupons.push_back(std::move(made));
  }
  auto store = OpenStore(db, createDb);
  if (!store) return 1;
  CreateFailure failure;
  if (!store->Create(coupons, &failure)) {
    Say("no coupon made: " + failure.message);
    return 1;
  }
  std::string out;
  for (const Coupon& made : coupons) out += made.code + "\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}

// A command of an optional --db and `wanted` words (0, or 1: the `what`, such as the CSV file), and
// --create-db where `create` is given. False with the exit code in *exit when the command is not to run.
bool ParseStoreCommand(const std::vector<std::string>& words, const char* help, const char* what, size_t wanted,
                       std::vector<std::string>& given, std::string& db, int& exit, bool* create = nullptr) {
  CLI::App app("coupon");
  cli::Prepare(app, [help] { return std::string(help); });
  AddText(app, "--db", "FILE|URI", db);
  if (create) cli::AddSwitch(app, "--create-db", [create] { *create = true; });
  if (wanted > 0) app.add_option("words", given)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  if ((exit = cli::ParseOrExit(app, words, "zorblast-server")) >= 0) return false;
  if (given.size() != wanted) {
    exit = Refuse(std::string("give exactly one ") + what);
    return false;
  }
  return true;
}

int CouponImport(const std::vector<std::string>& words) {
  std::vector<std::string> given;
  std::string db = DefaultDb();
  bool createDb = false;
  if (int exit = 0; !ParseStoreCommand(words, kImportHelp, "CSV file", 1, given, db, exit, &createDb)) return exit;
  const std::string file = given[0];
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
  auto store = OpenStore(db, createDb);
  if (!store) return 1;
  CreateFailure failure;
  if (!store->Create(parsed.coupons, &failure)) {
    // Name the line of a code that exists already.
    std::string where;
    for (size_t i = 0; i < parsed.coupons.size() && where.empty() && !failure.existingCode.empty(); ++i)
      if (parsed.coupons[i].code == failure.existingCode) where = "line " + std::to_string(parsed.lines[i]) + ": ";
    Say(file + ": " + where + failure.message + "; no coupon added");
    return 1;
  }
  std::printf("imported %zu coupons\n", parsed.coupons.size());
  return 0;
}

int CouponList(const std::vector<std::string>& words) {
  std::vector<std::string> given;
  std::string db = DefaultDb();
  if (int exit = 0; !ParseStoreCommand(words, kListHelp, "", 0, given, db, exit)) return exit;
  auto store = OpenStore(db, false);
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
  std::vector<std::string> given;
  std::string db = DefaultDb();
  if (int exit = 0; !ParseStoreCommand(words, kRevokeHelp, "code to revoke", 1, given, db, exit)) return exit;
  auto store = OpenStore(db, false);
  if (!store) return 1;
  if (!store->Revoke(given[0])) {
    Say("no coupon has the code " + given[0]);
    return 1;
  }
  Say("revoked " + given[0]);
  return 0;
}

int Serve(const std::vector<std::string>& words) {
  CLI::App app("serve");
  cli::Prepare(app, [] { return std::string(kServeHelp); });
  ServiceOptions options;
  int poolSize = 8;
  std::string configPath = DefaultConfig(), db = DefaultDb(), accessLog;
  AddText(app, "--listen", "ADDR", options.listen);
  AddWhole(app, "--port", "N", options.port, 0, 65535);
  AddText(app, "--config", "FILE", configPath);
  AddText(app, "--db", "FILE|URI", db);
  AddWhole(app, "--db-pool", "N", poolSize, 1, 1000);
  AddText(app, "--cert", "FILE", options.certFile);
  AddText(app, "--key", "FILE", options.keyFile);
  AddText(app, "--access-log", "FILE", accessLog);
  AddWhole(app, "--threads", "N", options.threads, 1, 4096);
  AddWhole(app, "--max-connections", "N", options.maxConnections, 1, 1'000'000);
  AddWhole(app, "--idle-timeout", "S", options.keepAliveSeconds, 1, 3600);
  AddWhole(app, "--request-timeout", "S", options.requestSeconds, 1, 3600);
  AddWhole(app, "--invalid-limit", "N", options.invalidLimit, 0, 1'000'000);
  AddWhole(app, "--invalid-window", "S", options.invalidWindowSeconds, 1, 86400);
  AddText(app, "--trusted-proxy", "ADDR", options.trustedProxy);
  AddText(app, "--web", "DIR", options.webRoot);
  std::string replayer = BesideBinary("zorblast-game");
  AddText(app, "--replayer", "FILE", replayer);
  cli::AddValue(app, "--data-version", "HEX", [&options](const std::string& text) {
    std::string version;
    for (size_t at = 0; at <= text.size(); ++at) {
      if (at < text.size() && text[at] != ',') {
        if (!std::isxdigit(static_cast<unsigned char>(text[at])) || version.size() >= 128)
          throw cli::Refusal("--data-version takes hexadecimal versions separated by commas");
        version += char(std::tolower(static_cast<unsigned char>(text[at])));
      } else if (!version.empty()) {
        options.dataVersions.insert(version);
        version.clear();
      }
    }
  });
  AddWhole(app, "--replay-workers", "N", options.replayWorkers, 1, 1024);
  AddWhole(app, "--replay-queue", "N", options.replayQueue, 0, 100'000);
  AddWhole(app, "--replay-cpu", "S", options.replay.cpuSeconds, 1, 600);
  int replayMemoryMb = 1024, replayTimeout = 10;
  AddWhole(app, "--replay-memory", "MB", replayMemoryMb, 64, 1 << 20);
  AddWhole(app, "--replay-timeout", "S", replayTimeout, 1, 3600);
  AddWhole(app, "--score-limit", "N", options.scoreLimit, 0, 1'000'000);
  bool createDb = false;
  cli::AddSwitch(app, "--create-db", [&] { createDb = true; });
  if (const int exit = cli::ParseOrExit(app, words, "zorblast-server"); exit >= 0) return exit;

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

  std::string error;
  auto config = ConfigDocument::Load(configPath, &error);
  if (!config) {
    Say("refusing to start: " + error);
    return 1;
  }
  AccessLog log;
  if (!accessLog.empty() && !log.OpenFile(accessLog, &error)) {
    Say("cannot open the access log " + error);
    return 1;
  }
  auto store = OpenStore(db, createDb, poolSize);
  if (!store) return 1;
  StoreOptions scoreOptions;
  scoreOptions.poolSize = poolSize;
  auto scores = OpenScoreStore(db, scoreOptions, &error);
  if (!scores) {
    Say("refusing to start: " + error);
    return 1;
  }
  options.replay.replayer = replayer;
  // Each check makes a folder of its own there and removes it when it ends, so an idle server leaves
  // nothing behind however it stops.
  options.replay.scratch = fs::temp_directory_path().string();
  options.replay.addressSpaceBytes = uint64_t(replayMemoryMb) << 20;
  options.replay.wallMilliseconds = replayTimeout * 1000;

  HttpService service(options, config, *store, log, scores.get());
  if (!service.Bind(&error)) {
    Say(error);
    return 1;
  }
  const bool v6 = options.listen.find(':') != std::string::npos;
  std::printf("listening on %s://%s%s%s:%d\n", service.tls() ? "https" : "http", v6 ? "[" : "",
              options.listen.c_str(), v6 ? "]" : "", service.port());
  std::fflush(stdout);
  Say("coupons in " + DescribeStore(db));
  // A server installed without the game still serves the boards; every run it is sent is then
  // answered not_checked, which the operator should know from the start.
  const bool runnable = access(replayer.c_str(), X_OK) == 0;
  Say("scores checked by " + replayer + " (" + std::to_string(options.dataVersions.size()) + " data versions)" +
      (runnable ? "" : "; it cannot be run, so no run can be checked"));
  Say("serving " + configPath + " (wave_version " + std::to_string(config->waveVersion()) + ")");
  if (!options.webRoot.empty()) Say("serving the files of " + options.webRoot);
  sd_notify(0, "READY=1");  // a no-op outside a Type=notify service

  std::atomic<bool> served{false};
  std::thread signalThread([&] {
    const timespec tick{0, 200'000'000};
    while (!served) {
      const int sig = sigtimedwait(&signals, nullptr, &tick);
      if (sig < 0) continue;  // the tick, or an interruption
      if (sig == SIGHUP) {
        sd_notify(0, "RELOADING=1");
        std::string logError;
        if (!accessLog.empty() && !log.Reopen(&logError)) Say("kept writing the old access log: " + logError);
        std::string why;
        if (auto fresh = ConfigDocument::Load(configPath, &why)) {
          service.SetConfig(fresh);
          Say("reloaded " + configPath + " (wave_version " + std::to_string(fresh->waveVersion()) + ")");
        } else {
          Say("kept the served configuration; the new one is refused: " + why);
        }
        sd_notify(0, "READY=1");
        continue;
      }
      Say(std::string("stopping on ") + (sig == SIGINT ? "SIGINT" : "SIGTERM"));
      sd_notify(0, "STOPPING=1");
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
    const std::string sub = words.size() < 2 ? "" : words[1];
    const std::vector<std::string> rest(words.begin() + std::min<size_t>(2, words.size()), words.end());
    if (sub == "create") return CouponCreate(rest);
    if (sub == "import") return CouponImport(rest);
    if (sub == "list") return CouponList(rest);
    if (sub == "revoke") return CouponRevoke(rest);
    if (sub == "--help" || sub == "-h") return std::fputs(kTopHelp, stdout), 0;
    if (sub == "--version") return std::printf("zorblast-server %s\n", std::string(cli::Version()).c_str()), 0;
    return Refuse(sub.empty() ? "name a coupon command: create, import, list or revoke (see --help)"
                              : "unknown coupon command '" + sub + "': create, import, list or revoke (see --help)");
  }
  if (!words.empty() && words[0] == "serve") words.erase(words.begin());
  else if (!words.empty() && (words[0] == "--help" || words[0] == "-h" || words[0] == "help")) {
    std::fputs(kTopHelp, stdout);
    std::fputs("\n", stdout);
    std::fputs(kServeHelp, stdout);
    return 0;
  }
  return Serve(words);
}
