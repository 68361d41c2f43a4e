// Running the real server for tests: in-process on a free loopback port, or the binary as a child.
#pragma once
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "HttpService.h"
#include "SqliteCouponStore.h"

namespace zorblast::server::test {

inline std::string SourcePath(const std::string& relative) {
  return std::string(ZORBLAST_TEST_FIXTURES) + "/../" + relative;
}
inline std::string ServerBinary() { return std::string(ZORBLAST_BINARY_DIR) + "/bin/zorblast-server"; }
// The configuration the build writes beside the server: its template with the packed wave pattern.
inline std::string ShippedConfig() { return std::string(ZORBLAST_BINARY_DIR) + "/bin/server/config.json"; }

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

// The service with the shipped configuration, serving on a thread: on a fresh SQLite database, or
// on the store given (several services may share one database, as server instances do).
struct RunningService {
  TempDir dir;
  std::unique_ptr<CouponStore> store;
  AccessLog log;
  std::unique_ptr<HttpService> service;
  std::thread thread;
  std::atomic<int64_t> clock{1'750'000'000};

  explicit RunningService(ServiceOptions options = {}, std::unique_ptr<CouponStore> given = nullptr) {
    std::string error;
    store = given ? std::move(given) : SqliteCouponStore::Open(dir / "coupons.db", &error);
    if (!store) throw std::runtime_error(error);
    if (!log.OpenFile(dir / "access.log", &error)) throw std::runtime_error(error);
    auto config = ConfigDocument::Load(ShippedConfig(), &error);
    if (!config) throw std::runtime_error(error);
    options.port = 0;
    service = std::make_unique<HttpService>(options, config, *store, log);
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
    std::string error;
    if (!store->Create({c}, &error)) throw std::runtime_error(error);
  }

  httplib::Client Client(const char* agent) const {
    httplib::Client cli("127.0.0.1", port());
    cli.set_default_headers({{"User-Agent", agent}});
    cli.set_read_timeout(10, 0);
    return cli;
  }
  // The body of a coupon request (the status must be 200).
  std::string Verify(const std::string& code) const {
    auto cli = Client(kCouponAgent);
    auto res = cli.Get(("/verifyCoupon?coupon=" + Encode(code)).c_str());
    if (!res) return "transport error";
    if (res->status != 200) return "status " + std::to_string(res->status);
    return res->body;
  }
};

// One request written by hand (for what the client library will not send) and the raw answer.
std::string RawExchange(int port, const std::string& request);

}  // namespace zorblast::server::test
