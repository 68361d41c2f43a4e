#include "HttpService.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <thread>

#include "CouponCode.h"
#include "QueryParams.h"

namespace zorblast::server {
namespace {

// Exposes the listening socket, which the library keeps protected, to raise its backlog.
template <class Base>
class TunedServer : public Base {
 public:
  using Base::Base;
  int ListenSocket() const { return this->svr_sock_; }
};

// A request is handled start to end on one pool thread, so its start time and outcome can ride in
// thread-locals from the pre-routing hook through the handler to the logger.
thread_local std::chrono::steady_clock::time_point requestStart;
thread_local const char* requestOutcome = "-";

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms));
  return text;
}

std::optional<int64_t> ParseVersion(const httplib::Request& req) {
  if (!req.has_param("wave_ver")) return std::nullopt;
  const std::string text = req.get_param_value("wave_ver");
  if (text.empty() || text.size() > 11) return std::nullopt;
  int64_t value = 0;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return std::nullopt;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return text[0] == '-' ? -value : value;
}

// The client's address: the peer's, or behind the trusted balancer the one it appended last to
// X-Forwarded-For (earlier entries come from the client and prove nothing).
std::string ClientAddress(const httplib::Request& req, const std::string& trustedProxy) {
  if (trustedProxy.empty() || req.remote_addr != trustedProxy || !req.has_header("X-Forwarded-For"))
    return req.remote_addr;
  const std::string list = req.get_header_value("X-Forwarded-For");
  const auto comma = list.rfind(',');
  std::string last = comma == std::string::npos ? list : list.substr(comma + 1);
  const auto first = last.find_first_not_of(' ');
  if (first == std::string::npos) return req.remote_addr;
  last = last.substr(first, last.find_last_not_of(' ') - first + 1);
  return last.size() <= 64 ? last : req.remote_addr;
}

void Json(httplib::Response& res, std::string body) { res.set_content(std::move(body), "application/json"); }

bool AgentIs(const httplib::Request& req, const char* agent, httplib::Response& res) {
  if (req.get_header_value("User-Agent") == agent) return true;
  res.status = 403;
  Json(res, R"({"error":"forbidden"})");
  requestOutcome = "wrong_agent";
  return false;
}

}  // namespace

HttpService::HttpService(ServiceOptions options, std::shared_ptr<const ConfigDocument> config, CouponStore& store,
                         AccessLog& log)
    : now([] { return int64_t(std::time(nullptr)); }),
      options_(std::move(options)),
      log_(log),
      logKey_(store.LogKey()),
      verifier_(store),
      limiter_(options_.invalidLimit, std::chrono::seconds(options_.invalidWindowSeconds)),
      config_(std::move(config)) {}

HttpService::~HttpService() = default;

bool HttpService::tls() const { return !options_.certFile.empty(); }

void HttpService::SetConfig(std::shared_ptr<const ConfigDocument> config) {
  std::lock_guard lock(configMutex_);
  config_ = std::move(config);
}

std::shared_ptr<const ConfigDocument> HttpService::config() const {
  std::lock_guard lock(configMutex_);
  return config_;
}

bool HttpService::Bind(std::string* error) {
  if (tls() != !options_.keyFile.empty()) {
    *error = "TLS needs both --cert and --key";
    return false;
  }
  std::function<int()> listenSocket;
  if (tls()) {
    auto ssl = std::make_unique<TunedServer<httplib::SSLServer>>(options_.certFile.c_str(), options_.keyFile.c_str());
    if (!ssl->is_valid()) {
      *error = "cannot use the certificate " + options_.certFile + " with the key " + options_.keyFile;
      return false;
    }
    listenSocket = [p = ssl.get()] { return p->ListenSocket(); };
    server_ = std::move(ssl);
  } else {
    auto plain = std::make_unique<TunedServer<httplib::Server>>();
    listenSocket = [p = plain.get()] { return p->ListenSocket(); };
    server_ = std::move(plain);
  }
  httplib::Server& svr = *server_;
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  const int threads = options_.threads > 0 ? options_.threads : std::max(32, 4 * cores);
  svr.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
  svr.set_tcp_nodelay(true);
  svr.set_keep_alive_max_count(size_t(options_.keepAliveMax));
  svr.set_keep_alive_timeout(options_.keepAliveSeconds);
  svr.set_payload_max_length(4096);  // only GETs are served
  // SO_REUSEADDR only: the library's default SO_REUSEPORT would let a second server on the same
  // port silently take half of the connections.
  svr.set_socket_options([](int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  Route();

  if (options_.port == 0) {
    port_ = svr.bind_to_any_port(options_.listen);
  } else {
    port_ = svr.bind_to_port(options_.listen, options_.port) ? options_.port : -1;
  }
  if (port_ <= 0) {
    *error = "cannot listen on " + options_.listen + ":" + std::to_string(options_.port);
    return false;
  }
  // Listening again on a listening socket only changes its backlog.
  if (::listen(listenSocket(), options_.backlog) != 0) {
    *error = "cannot raise the listen backlog";
    return false;
  }
  return true;
}

void HttpService::Run() {
  {
    std::lock_guard lock(runMutex_);
    if (!server_ || stopRequested_) return;
    started_ = true;
  }
  server_->listen_after_bind();
  finished_ = true;
}

void HttpService::Stop() {
  {
    std::lock_guard lock(runMutex_);
    stopRequested_ = true;
    if (!started_) return;  // Run will not start serving
  }
  // The library ignores a stop that comes before its loop runs, so wait for the loop.
  while (!server_->is_running() && !finished_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  server_->stop();
}

void HttpService::Route() {
  httplib::Server& svr = *server_;
  svr.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    requestStart = std::chrono::steady_clock::now();
    requestOutcome = "-";
    return httplib::Server::HandlerResponse::Unhandled;
  });

  svr.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart).count();
    // The query is rebuilt from the parsed parameters, never copied from the request line, so a
    // code can appear only as its tag; a repeated parameter appears as often as it was sent.
    const QueryParams params = QueryParams::FromTarget(req.target);
    std::string query;
    for (const auto& [key, value] : params.all()) {
      if (!query.empty()) query += '&';
      query += AccessLog::Escape(key) + "=";
      // An install id is kept as private as a code: a tag links its requests without naming it.
      const bool secret = key == "coupon" || key == "install";
      query += secret ? "#" + CouponCode::LogTag(logKey_, value) : AccessLog::Escape(value);
    }
    char timing[32];
    std::snprintf(timing, sizeof timing, "%.3fms", ms);
    std::string line = UtcNow();
    line += ' ';
    line += AccessLog::Escape(ClientAddress(req, options_.trustedProxy));
    line += ' ';
    line += AccessLog::Escape(req.method);
    line += ' ';
    // Only known paths are written out: an unknown one may carry a code typed in the wrong place.
    const bool known = req.path == "/config" || req.path == "/verifyCoupon" || req.path == "/health";
    line += known ? req.path : "#" + CouponCode::LogTag(logKey_, req.path);
    line += ' ';
    line += query.empty() ? "-" : query;
    line += ' ' + std::to_string(res.status) + ' ' + std::to_string(res.body.size()) + ' ' + timing + " \"";
    line += AccessLog::Escape(req.get_header_value("User-Agent"));
    line += "\" ";
    line += requestOutcome;
    log_.Write(line);
  });

  svr.Get("/health", [](const httplib::Request&, httplib::Response& res) {
    Json(res, R"({"status":"ok"})");
    requestOutcome = "ok";
  });

  svr.Get("/config", [this](const httplib::Request& req, httplib::Response& res) {
    if (!AgentIs(req, kConfigAgent, res)) return;
    const auto doc = config();
    const auto client = ParseVersion(req);
    Json(res, doc->Render(client, now()));
    requestOutcome = client == doc->waveVersion() ? "same_version" : "with_pattern";
  });

  svr.Get("/verifyCoupon", [this](const httplib::Request& req, httplib::Response& res) {
    if (!AgentIs(req, kCouponAgent, res)) return;
    const auto start = std::chrono::steady_clock::now();
    // Checked before the store: a limited address learns nothing, not even about a valid code.
    if (const int wait = limiter_.RetryAfter(ClientAddress(req, options_.trustedProxy), start); wait > 0) {
      res.set_header("Retry-After", std::to_string(wait));
      Json(res, R"({"error":"rate_limited"})");
      requestOutcome = "rate_limited";
      return;
    }
    const CouponAnswer answer = verifier_.Verify(QueryParams::FromTarget(req.target), now());
    if (answer.invalid) limiter_.RecordInvalid(ClientAddress(req, options_.trustedProxy), start);
    res.status = answer.status;
    Json(res, answer.body);
    requestOutcome = answer.outcome;
  });
}

}  // namespace zorblast::server
