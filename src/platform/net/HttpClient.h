// HTTP GET on a worker thread, answered on the main thread. The only place that talks to the network.
//
//   auto request = engine::net::HttpClient::Get(base, "/config?wave_ver=3", {{"User-Agent", "x"}});
//   co_await engine::net::UntilDone(request);  // platform/net/UntilDone.h
//   if (request->result().ok) Use(request->result().body);
//
// Rules of every request:
// - base is "http://host[:port]" or "https://host[:port]" (no path, no trailing slash); anything else
//   fails at once without a thread.
// - one deadline of "server.timeoutSeconds" (settings, default 5) for the whole request: name lookup,
//   connect, TLS, the status line, the headers and the body; no worker waits past it;
// - only a 2xx answer succeeds: redirects are not followed and count as failures, like 4xx and 5xx (the
//   body of a refused answer is not read);
// - header bytes above MAX_HEADER_BYTES or a body above MAX_BODY_BYTES cut the transfer off and fail it;
// - https verifies the server's certificate and host name against the system's certificate store and,
//   when the setting "server.caFile" names a PEM file, against the certificates in it too;
// - the proxy variables http_proxy, https_proxy (or HTTPS_PROXY), all_proxy and no_proxy apply as curl
//   reads them (upper-case HTTP_PROXY does not), except to loopback addresses, which are always direct;
// - at process exit the open requests fail at once.
// The answer is handed to the main thread through the MainThreadDispatcher. In a deterministic
// (headless) run it is delivered exactly HEADLESS_LATENCY_FRAMES frames after the request was made,
// whatever the network did, so a run with the same server answers the same way every time.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::net {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpResult {
  bool ok = false;     // a 2xx answer received whole
  int status = 0;      // the HTTP status, 0 when no answer came
  std::string body;    // the body of a successful answer; empty otherwise
  std::string error;   // why it failed, for logs
};

// One request's state, shared between the caller and the worker. Read it on the main thread only.
class HttpRequest {
 public:
  // The answer has been delivered (success or failure).
  bool isDone() const { return done_; }
  // Valid once isDone().
  const HttpResult& result() const { return result_; }

 private:
  friend class HttpClient;
  bool done_ = false;
  HttpResult result_;
};

class HttpClient {
 public:
  static constexpr size_t MAX_BODY_BYTES = 1u << 20;
  // The status line and every header line of an answer, with their line ends.
  static constexpr size_t MAX_HEADER_BYTES = 64u << 10;
  static constexpr int HEADLESS_LATENCY_FRAMES = 30;

  // Main thread: starts a GET of base + pathAndQuery with exactly these request headers (plus the ones
  // HTTP/1.1 itself needs). Never blocks.
  static std::shared_ptr<HttpRequest> Get(const std::string& base, const std::string& pathAndQuery,
                                          HttpHeaders headers);

  // Whether base is a usable "http://host[:port]" or "https://host[:port]".
  static bool IsValidBase(std::string_view base);
  // Percent-encodes text as a URL query value: unreserved characters (RFC 3986) stay, every other byte
  // becomes %XX.
  static std::string EncodeQueryValue(std::string_view text);

  // Requests whose worker has not finished yet.
  static size_t InFlight();
  // Test fixtures: waits until no worker runs (at most seconds); returns whether none does.
  static bool WaitIdle(double seconds);
};

}  // namespace engine::net
