// Running the real server for tests: in-process on a free loopback port, or the binary as a child.
#pragma once
#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/time.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HttpService.h"
#include "contract/Wire.h"
#include "SqliteCouponStore.h"
#include "SqliteScoreStore.h"

extern char** environ;

namespace zorblast::server::test {

inline std::string SourcePath(const std::string& relative) {
  return std::string(ZORBLAST_TEST_FIXTURES) + "/../" + relative;
}
inline std::string ServerBinary() { return std::string(ZORBLAST_BINARY_DIR) + "/bin/zorblast-server"; }
// The configuration the build writes beside the server: its template with the packed wave pattern.
inline std::string ShippedConfig() { return std::string(ZORBLAST_BINARY_DIR) + "/bin/server/config.json"; }
// Answers as the game's replayer does, from the key=value lines of the replay it is given.
inline std::string ReplayerDouble() { return std::string(ZORBLAST_TEST_FIXTURES) + "/server/replayer_double.sh"; }

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
inline void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorblast-server-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// Percent-encodes a query value the way the game's client does.
inline std::string Encode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

inline Coupon MakeCoupon(std::string code, int32_t rubi, int32_t coin = 0, int32_t costumeId = 0, int32_t maxUses = 1,
                         std::optional<int64_t> expiresAt = std::nullopt) {
  Coupon c;
  c.code = std::move(code);
  c.rubi = rubi;
  c.coin = coin;
  c.costumeId = costumeId;
  c.maxUses = maxUses;
  c.expiresAt = expiresAt;
  return c;
}

// The service with the shipped configuration, serving on a thread: on a fresh SQLite database (with
// its scores, checked by the replayer double unless the options name another), or on the stores
// given (several services may share one database, as server instances do; without a score store
// the score paths are not served).
struct RunningService {
  TempDir dir;
  std::unique_ptr<CouponStore> store;
  std::unique_ptr<ScoreStore> scores;
  AccessLog log;
  std::unique_ptr<HttpService> service;
  std::thread thread;
  std::atomic<int64_t> clock{1'750'000'000};

  explicit RunningService(ServiceOptions options = {}, std::unique_ptr<CouponStore> given = nullptr,
                          std::unique_ptr<ScoreStore> givenScores = nullptr) {
    std::string error;
    const bool own = !given;
    store = own ? SqliteCouponStore::Open(dir / "coupons.db", &error) : std::move(given);
    if (!store) throw std::runtime_error(error);
    scores = std::move(givenScores);
    if (own && !(scores = SqliteScoreStore::Open(dir / "coupons.db", &error))) throw std::runtime_error(error);
    if (options.replay.replayer.empty()) options.replay.replayer = ReplayerDouble();
    if (options.replay.scratch.empty()) {
      options.replay.scratch = dir / "scratch";
      std::filesystem::create_directory(options.replay.scratch);
    }
    if (!log.OpenFile(dir / "access.log", &error)) throw std::runtime_error(error);
    auto config = ConfigDocument::Load(ShippedConfig(), &error);
    if (!config) throw std::runtime_error(error);
    options.port = 0;
    service = std::make_unique<HttpService>(options, config, *store, log, scores.get());
    service->now = [this] { return clock.load(); };
    if (!service->Bind(&error)) throw std::runtime_error(error);
    thread = std::thread([this] { service->Run(); });
  }
  ~RunningService() { Stop(); }
  // Stops serving; once it returns, every answered request has handed its line to the access log.
  void Stop() {
    if (!thread.joinable()) return;
    service->Stop();
    thread.join();
  }
  int port() const { return service->port(); }

  void Add(Coupon c) {
    CreateFailure failure;
    if (!store->Create({c}, &failure)) throw std::runtime_error(failure.message);
  }

  httplib::Client Client(const char* agent) const {
    httplib::Client cli("127.0.0.1", port());
    cli.set_default_headers({{"User-Agent", agent}});
    cli.set_read_timeout(10, 0);
    return cli;
  }
  // The body of a coupon request (the status must be 200).
  std::string Verify(const std::string& code) const {
    auto cli = Client(contract::CouponRequest::kAgent);
    auto res = cli.Get(("/verifyCoupon?coupon=" + Encode(code)).c_str());
    if (!res) return "transport error";
    if (res->status != 200) return "status " + std::to_string(res->status);
    return res->body;
  }
};

// The server binary as a child process, its stdout and stderr in files; killed if still running
// at the end.
struct Child {
  pid_t pid = -1;
  std::string out, err;
  int status = -1;

  Child(const TempDir& dir, const std::string& name, std::vector<std::string> args) {
    out = dir / (name + ".out");
    err = dir / (name + ".err");
    args.insert(args.begin(), ServerBinary());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (pid > 0 && status < 0) {
      kill(pid, SIGKILL);
      Wait();
    }
  }
  int Wait() {
    if (status >= 0) return status;
    int raw = 0;
    waitpid(pid, &raw, 0);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return status;
  }
  // The port from "listening on http://127.0.0.1:PORT", or -1 when the child ends first.
  int Port() {
    const std::regex line("listening on https?://[^ ]+:([0-9]+)\n");
    for (int i = 0; i < 1000; ++i) {
      std::smatch m;
      const std::string text = ReadFile(out);
      if (std::regex_search(text, m, line)) return std::stoi(m[1]);
      int raw = 0;
      if (waitpid(pid, &raw, WNOHANG) == pid) {
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  // Waits until stderr holds `text`.
  bool SaysOnStderr(const std::string& text) {
    for (int i = 0; i < 500; ++i) {
      if (ReadFile(err).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

// One request written by hand (for what the client library will not send) and the raw answer.
std::string RawExchange(int port, const std::string& request);

// Raw sockets for hostile peers. A loopback connection with receive and send timeouts, or -1.
int Connect(int port, timeval timeout = {5, 0});
bool SendAll(int fd, const std::string& bytes);
// Sends a request's first line and then header lines without end, up to 64 MiB, calling `standing`
// after every 4 MiB; the bytes taken before the peer stopped reading (all of them when it never did).
struct HeaderFlood {
  bool cut = false;
  size_t sent = 0;
};
HeaderFlood FloodHeaders(int fd, const std::function<void()>& standing);
// Everything the peer sends until it closes (or the socket's timeout passes).
std::string ReadToEnd(int fd);
size_t Count(const std::string& text, const std::string& part);
// The resident memory of a process, or -1 when it is gone.
long RssKiB(pid_t pid);
// /health on `port` answered 200 with its body within `bound`: a liveness check, not a speed target.
bool HealthAnswers(int port, timeval bound);

// Requests that hide a coupon request in their body, each followed on the connection by a /health
// that closes it: a server that frames a body wrongly serves the hidden one.
struct SmugglingAttempt {
  const char* what;
  std::string request;
};
std::vector<SmugglingAttempt> SmugglingAttempts(const std::string& hiddenCode);

}  // namespace zorblast::server::test
