// The HTTP side: /health, /config and /verifyCoupon on cpp-httplib, plain or TLS.
//
// Tuned for the library as Debian ships it (0.11): Nagle off (otherwise each answer waits ~40 ms for
// the client's ACK), keep-alive for many requests (the default closes after 5), a listen backlog far
// above the library's 5 (bursts of new connections otherwise stall for up to a second), and a pool
// large enough that idle keep-alive connections, which each hold a pool thread, do not starve others.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "AccessLog.h"
#include "ConfigDocument.h"
#include "CouponStore.h"
#include "CouponVerifier.h"
#include "RateLimiter.h"

namespace httplib {
class Server;
}

namespace zorblast::server {

struct ServiceOptions {
  std::string listen = "127.0.0.1";
  int port = 8080;              // 0: any free port (see HttpService::port())
  std::string certFile;         // both set: TLS
  std::string keyFile;
  int threads = 0;              // 0: four per core, at least 32
  int backlog = 1024;
  int keepAliveMax = 10000;     // requests per connection
  // Seconds an idle connection is kept. It holds a pool thread meanwhile, and a stop waits for it.
  int keepAliveSeconds = 2;
  int invalidLimit = 10;        // invalid coupon attempts per address and window; 0: no limit
  int invalidWindowSeconds = 60;
  // Requests from this address (a load balancer) name their client in X-Forwarded-For: its last
  // entry, the one the balancer added, is the address limited and logged. Empty: none trusted.
  std::string trustedProxy;
};

// The texts the game compares against: requests without them are refused with 403.
inline constexpr const char* kConfigAgent = "gxjnxnp_7";
inline constexpr const char* kCouponAgent = "zinkpow";

class HttpService {
 public:
  HttpService(ServiceOptions options, std::shared_ptr<const ConfigDocument> config, CouponStore& store,
              AccessLog& log);
  ~HttpService();

  // Binds the address; false with *error (a bad certificate, an address in use).
  bool Bind(std::string* error);
  int port() const { return port_; }
  bool tls() const;
  // Serves until Stop(); requests under way are answered before it returns.
  void Run();
  void Stop();

  // Swaps the served document; requests under way keep the one they started with.
  void SetConfig(std::shared_ptr<const ConfigDocument> config);
  std::shared_ptr<const ConfigDocument> config() const;

  // Seconds since 1970 for "timestamp" and coupon expiry; replaceable for tests.
  std::function<int64_t()> now;

 private:
  void Route();

  ServiceOptions options_;
  AccessLog& log_;
  std::string logKey_;
  CouponVerifier verifier_;
  RateLimiter limiter_;
  mutable std::mutex configMutex_;
  std::shared_ptr<const ConfigDocument> config_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = -1;
  std::mutex runMutex_;
  bool started_ = false;
  bool stopRequested_ = false;
  std::atomic<bool> finished_{false};
};

}  // namespace zorblast::server
