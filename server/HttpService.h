// The HTTP side: /health, /config, /verifyCoupon, and the checked scores (POST /score, /leaderboard,
// /daily) on Boost.Beast, plain or TLS, and with --web the web build's files at every other path
// (WebRoot).
//
// A fixed pool of threads, each running an I/O context of its own; a connection costs a socket and a
// small buffer, not a thread, so idle or slow peers cannot starve the others. Every stage of a
// connection has a deadline (TLS handshake, idle keep-alive, the whole request once its first byte
// arrived, the answer), every request a size bound, and the number of open connections a cap.
// Coupon look-ups, which wait for the database, run on a pool of their own, so a slow store never
// holds up /health; files, which wait for the disk and may be compressed, on another; replays, which
// wait for a worker process, on a third whose queue is bounded (503 when it is full).
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "AccessLog.h"
#include "ConfigDocument.h"
#include "CouponStore.h"
#include "CouponVerifier.h"
#include "FileHandle.h"
#include "Leaderboard.h"
#include "RateLimiter.h"
#include "ReplayChecker.h"
#include "ScoreStore.h"
#include "ScoreVerifier.h"

namespace zorblast::server {

struct ServiceOptions {
  std::string listen = "127.0.0.1";
  int port = 8080;              // 0: any free port (see HttpService::port())
  std::string certFile;         // both set: TLS
  std::string keyFile;
  int threads = 0;              // I/O threads; 0: one per core, at least 2
  int storeThreads = 16;        // threads that wait for the coupon store
  int backlog = 4096;
  int maxConnections = 16384;   // further connections are closed at once and counted
  int keepAliveSeconds = 5;     // an idle connection is closed after this
  int requestSeconds = 10;      // to receive a whole request, from its first byte
  int writeSeconds = 10;        // to send an answer
  int handshakeSeconds = 5;     // to complete a TLS handshake
  size_t maxHeaderBytes = 16384;  // request line and headers together
  int maxHeaderCount = 64;
  size_t maxTargetBytes = 6144;   // a long code still gets its "invalid", a page of one does not
  size_t maxBodyBytes = 4096;   // a GET's body is read and dropped
  size_t maxReplayBytes = contract::ScoreRequest::kMaxReplayBytes;  // the body of POST /score
  int invalidLimit = 10;        // invalid coupon attempts per address and window; 0: no limit
  int invalidWindowSeconds = 60;
  int scoreLimit = 30;          // score submissions per address and window; 0: no limit
  // The replay workers: their limits, how many run at once, and how many submissions may wait for
  // one (more are answered 503 at once).
  ReplayLimits replay;
  int replayWorkers = 0;        // 0: one per core
  int replayQueue = 64;
  std::set<std::string> dataVersions;  // lowercase hex: the data whose replays are boarded
  // Requests from this address (a load balancer) name their client in X-Forwarded-For: its last
  // entry, the one the balancer added, is the address limited and logged. Empty: none trusted.
  std::string trustedProxy;
  // A folder served at every path other than the API's (the web build); empty: none.
  std::string webRoot;
  int fileThreads = 4;          // threads that read and compress the folder's files
  // An answer of N bytes must be sent within writeSeconds plus the time N takes at this rate, so that a
  // large file reaches a slow phone while a peer that stops reading is still let go.
  size_t minSendBytesPerSecond = 32 << 10;
};

class WebRoot;

class HttpService {
 public:
  // Without a score store the score paths are not served.
  HttpService(ServiceOptions options, std::shared_ptr<const ConfigDocument> config, CouponStore& store,
              AccessLog& log, ScoreStore* scores = nullptr);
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
  // Where the service says what an operator should know (connections refused over the cap).
  std::function<void(const std::string&)> notice;

  // A request as far as its answer and its log line need it.
  struct Request {
    std::string method;
    std::string target;         // path and query as sent
    std::string peer;           // the connection's address
    std::string agent;          // the game's X-Zorblast-Agent when sent, else User-Agent
    std::string forwardedFor;   // every X-Forwarded-For line, in order, joined by commas
    std::string acceptEncoding;
    std::string ifNoneMatch;
    std::string ifModifiedSince;
    std::string body;           // POST /score only; other bodies are dropped
    std::string_view path() const { return std::string_view(target).substr(0, target.find('?')); }
  };
  struct Answer {
    int status = 200;
    std::string body;
    std::string retryAfter;  // seconds, for a rate-limited address
    const char* outcome = "-";
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;  // further header lines
    // external: the body is not `body` but `length` bytes read from `file`, or kept in `shared`.
    bool external = false;
    FileHandle file;
    std::shared_ptr<const std::string> shared;
    uint64_t length = 0;
    bool headOnly = false;    // HEAD: the headers of the body without it
    bool publicPath = false;  // the path named a file that is served to anyone, so it is logged as sent
    uint64_t BodyBytes() const { return headOnly ? 0 : external ? length : body.size(); }
  };
  // The connections' side (sockets, parsers, deadlines), kept out of this header.
  struct Engine;

 private:
  // The answer to a request; the ones that wait for the store run on the store pool.
  Answer Handle(const Request& request);
  bool WaitsForStore(const Request& request) const;
  bool WaitsForReplay(const Request& request) const;
  Answer HandleScore(const Request& request);
  bool IsApiPath(std::string_view path) const;
  bool ReadsFiles(const Request& request) const;
  // The access log's line for an answered request.
  void LogAnswer(const Request& request, const Answer& answer, double milliseconds);
  std::string ClientAddress(const Request& request) const;
  // Not logged: checks come every second and are the balancer's own.
  bool IsBalancerCheck(const Request& request) const;

  ServiceOptions options_;
  AccessLog& log_;
  std::string logKey_;
  CouponVerifier verifier_;
  RateLimiter limiter_;
  RateLimiter scoreLimiter_;
  ScoreStore* scores_;
  std::unique_ptr<ReplayChecker> checker_;
  std::unique_ptr<ScoreVerifier> scoreVerifier_;
  std::unique_ptr<Leaderboard> leaderboard_;
  mutable std::mutex configMutex_;
  std::shared_ptr<const ConfigDocument> config_;
  std::unique_ptr<WebRoot> web_;
  std::unique_ptr<Engine> engine_;
  int port_ = -1;
  std::mutex runMutex_;
  bool started_ = false;
  bool stopRequested_ = false;
};

}  // namespace zorblast::server
