#include "HttpService.h"

#include <openssl/ssl.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <thread>

#include "CouponCode.h"
#include "HttpSession.h"
#include "QueryParams.h"
#include "contract/Wire.h"
#include "WebRoot.h"

namespace zorblast::server {

namespace {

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

std::optional<int64_t> ParseVersion(const QueryParams& params) {
  const auto values = params.Values(contract::ConfigRequest::kWaveVersion);
  if (values.empty()) return std::nullopt;
  const std::string& text = values.front();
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

HttpService::Answer Forbidden() { return JsonAnswer(403, R"({"error":"forbidden"})", "wrong_agent"); }

// Forward-secret key exchange (ECDHE) with AEAD ciphers only for TLS 1.2; TLS 1.3 has nothing else.
constexpr const char* kTls12Ciphers =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
    "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

}  // namespace

void HttpService::Engine::Accept() {
  asio::io_context& worker = *workers[nextWorker++ % workers.size()];
  acceptor.async_accept(worker, [this](beast::error_code ec, tcp::socket socket) {
    if (stopping) return;
    if (ec) {
      // Out of descriptors or a passing fault: try again shortly rather than spin.
      acceptRetry.expires_after(std::chrono::milliseconds(50));
      acceptRetry.async_wait([this](beast::error_code e) {
        if (!e) Accept();
      });
      return;
    }
    Admit(std::move(socket));
    Accept();
  });
}

void HttpService::Engine::Admit(tcp::socket socket) {
  beast::error_code ec;
  if (open >= options().maxConnections) {
    ++refused;
    socket.shutdown(tcp::socket::shutdown_both, ec);
    socket.close(ec);
    return;
  }
  socket.set_option(tcp::no_delay(true), ec);
  const auto remote = socket.remote_endpoint(ec);
  if (ec) return;
  std::string peer = remote.address().is_v6() && remote.address().to_v6().is_v4_mapped()
                         ? asio::ip::make_address_v4(asio::ip::v4_mapped, remote.address().to_v6()).to_string()
                         : remote.address().to_string();
  if (tls) {
    std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(*this, std::move(peer), std::move(socket), *tls)
        ->Start();
  } else {
    std::make_shared<Session<beast::tcp_stream>>(*this, std::move(peer), std::move(socket))->Start();
  }
}

// Once a second at most, says how many connections the cap turned away since it last said so.
void HttpService::Engine::WatchRefusals() {
  noticeTimer.expires_after(std::chrono::seconds(1));
  noticeTimer.async_wait([this](beast::error_code ec) {
    if (ec || stopping) return;
    const uint64_t now = refused;
    if (now != refusedNoticed && service.notice)
      service.notice("refused " + std::to_string(now - refusedNoticed) + " connections over the cap of " +
                     std::to_string(options().maxConnections) + " (" + std::to_string(now) + " since the start)");
    refusedNoticed = now;
    WatchRefusals();
  });
}

void HttpService::Engine::StopServing() {
  stopping = true;
  beast::error_code ec;
  acceptor.close(ec);
  acceptRetry.cancel();
  noticeTimer.cancel();
  std::vector<std::shared_ptr<SessionBase>> live;
  {
    std::lock_guard lock(sessionsMutex);
    for (auto& weak : sessions)
      if (auto s = weak.lock()) live.push_back(std::move(s));
  }
  for (auto& s : live) s->Drain();
}

HttpService::HttpService(ServiceOptions options, std::shared_ptr<const ConfigDocument> config, CouponStore& store,
                         AccessLog& log, ScoreStore* scores)
    : now([] { return int64_t(std::time(nullptr)); }),
      notice([](const std::string& text) { std::fprintf(stderr, "zorblast-server: %s\n", text.c_str()); }),
      options_(std::move(options)),
      log_(log),
      logKey_(store.LogKey()),
      verifier_(store),
      limiter_(options_.invalidLimit, std::chrono::seconds(options_.invalidWindowSeconds)),
      scoreLimiter_(options_.scoreLimit, std::chrono::seconds(options_.invalidWindowSeconds)),
      scores_(scores),
      config_(std::move(config)) {
  if (!scores_) return;
  checker_ = std::make_unique<ReplayChecker>(options_.replay);
  scoreVerifier_ = std::make_unique<ScoreVerifier>(*scores_, *checker_, options_.dataVersions);
  leaderboard_ = std::make_unique<Leaderboard>(*scores_);
}

HttpService::~HttpService() {
  if (engine_) {
    engine_->storePool.join();
    engine_->filePool.join();
    engine_->replayPool.join();
  }
}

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
  if (!options_.webRoot.empty() && !(web_ = WebRoot::Open(options_.webRoot, error))) return false;
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  engine_ = std::make_unique<Engine>(*this, options_.storeThreads, options_.fileThreads,
                                     options_.replayWorkers > 0 ? options_.replayWorkers : cores);
  // Past the descriptor limit accepting fails and connections wait unseen in the backlog; below it
  // they are refused and counted. The reserve is for the store, the log and the listening socket.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
    options_.maxConnections = int(std::min<rlim_t>(rlim_t(options_.maxConnections), std::max<rlim_t>(files.rlim_cur, 128) - 64));
  if (tls()) {
    auto& ctx = engine_->tls.emplace(asio::ssl::context::tls_server);
    ctx.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                    asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1 |
                    asio::ssl::context::single_dh_use | SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION |
                    SSL_OP_CIPHER_SERVER_PREFERENCE);
    SSL_CTX_set_min_proto_version(ctx.native_handle(), TLS1_2_VERSION);
    beast::error_code ec;
    ctx.use_certificate_chain_file(options_.certFile, ec);
    if (!ec) ctx.use_private_key_file(options_.keyFile, asio::ssl::context::pem, ec);
    if (ec || SSL_CTX_check_private_key(ctx.native_handle()) != 1 ||
        SSL_CTX_set_cipher_list(ctx.native_handle(), kTls12Ciphers) != 1) {
      *error = "cannot use the certificate " + options_.certFile + " with the key " + options_.keyFile;
      return false;
    }
  }

  beast::error_code ec;
  const auto address = asio::ip::make_address(options_.listen, ec);
  if (ec) {
    *error = "cannot listen on " + options_.listen + ":" + std::to_string(options_.port) + ": not an address";
    return false;
  }
  const tcp::endpoint endpoint(address, uint16_t(options_.port));
  tcp::acceptor& acceptor = engine_->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  // SO_REUSEADDR only: SO_REUSEPORT would let a second server on the same port silently take half
  // of the connections.
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(options_.backlog, ec);
  if (ec) {
    *error = "cannot listen on " + options_.listen + ":" + std::to_string(options_.port) + ": " + ec.message();
    return false;
  }
  port_ = acceptor.local_endpoint().port();
  return true;
}

void HttpService::Run() {
  {
    std::lock_guard lock(runMutex_);
    if (!engine_ || stopRequested_) return;
    started_ = true;
  }
  Engine& engine = *engine_;
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  const int threads = options_.threads > 0 ? options_.threads : std::max(2, cores);
  for (int i = 0; i < threads; ++i) {
    engine.workers.push_back(std::make_unique<asio::io_context>(1));
    engine.workersKept.push_back(asio::make_work_guard(*engine.workers.back()));
  }
  engine.Accept();
  engine.WatchRefusals();
  std::vector<std::thread> pool;
  for (auto& worker : engine.workers) pool.emplace_back([&worker] { worker->run(); });
  engine.io.run();
  // The acceptor is closed and every session told to drain: each worker ends with its last connection.
  engine.workersKept.clear();
  for (auto& t : pool) t.join();
  // Coupon look-ups under way have been answered (their work kept their connection's context running).
}

void HttpService::Stop() {
  std::lock_guard lock(runMutex_);
  stopRequested_ = true;
  if (!started_) return;  // Run will not start serving
  asio::post(engine_->io, [engine = engine_.get()] { engine->StopServing(); });
}

bool HttpService::WaitsForStore(const Request& request) const {
  const std::string_view path = request.path();
  return path == contract::CouponRequest::kPath ||
         (scores_ && (path == contract::LeaderboardRequest::kPath || path == contract::DailyRequest::kPath));
}

bool HttpService::WaitsForReplay(const Request& request) const {
  return scores_ && request.path() == contract::ScoreRequest::kPath;
}

bool HttpService::IsApiPath(std::string_view path) const {
  if (path == contract::ConfigRequest::kPath || path == contract::CouponRequest::kPath || path == contract::kHealthPath)
    return true;
  return scores_ && (path == contract::ScoreRequest::kPath || path == contract::LeaderboardRequest::kPath ||
                     path == contract::DailyRequest::kPath);
}

bool HttpService::ReadsFiles(const Request& request) const { return web_ && !IsApiPath(request.path()); }

// The client's address: the peer's, or behind the trusted balancer the one it appended last to
// X-Forwarded-For (earlier entries come from the client and prove nothing).
std::string HttpService::ClientAddress(const Request& request) const {
  const std::string& trusted = options_.trustedProxy;
  if (trusted.empty() || request.peer != trusted || request.forwardedFor.empty()) return request.peer;
  const std::string& list = request.forwardedFor;
  const auto comma = list.rfind(',');
  std::string last = comma == std::string::npos ? list : list.substr(comma + 1);
  const auto first = last.find_first_not_of(" \t");
  if (first == std::string::npos) return request.peer;
  last = last.substr(first, last.find_last_not_of(" \t") - first + 1);
  return last.size() <= 64 ? last : request.peer;
}

HttpService::Answer HttpService::Handle(const Request& request) {
  const std::string_view path = request.path();
  if (ReadsFiles(request)) return web_->Serve(request);
  if (WaitsForReplay(request)) return HandleScore(request);
  if (request.method != "GET") return JsonAnswer(404, R"({"error":"not_found"})", "-");
  if (path == contract::kHealthPath) return JsonAnswer(200, R"({"status":"ok"})", "ok");
  if (path == contract::ConfigRequest::kPath) {
    if (request.agent != contract::ConfigRequest::kAgent) return Forbidden();
    const auto doc = config();
    const auto client = ParseVersion(QueryParams::FromTarget(request.target));
    return JsonAnswer(200, doc->Render(client, now()), client == doc->waveVersion() ? "same_version" : "with_pattern");
  }
  if (path == contract::CouponRequest::kPath) {
    if (request.agent != contract::CouponRequest::kAgent) return Forbidden();
    const auto start = std::chrono::steady_clock::now();
    const std::string client = ClientAddress(request);
    // Checked before the store: a limited address learns nothing, not even about a valid code.
    if (const int wait = limiter_.RetryAfter(client, start); wait > 0) {
      Answer answer = JsonAnswer(200, R"({"error":"rate_limited"})", "rate_limited");
      answer.retryAfter = std::to_string(wait);
      return answer;
    }
    const CouponAnswer verdict = verifier_.Verify(QueryParams::FromTarget(request.target), now());
    if (verdict.invalid) limiter_.RecordInvalid(client, start);
    return JsonAnswer(verdict.status, verdict.body, verdict.outcome);
  }
  if (scores_ && (path == contract::LeaderboardRequest::kPath || path == contract::DailyRequest::kPath)) {
    if (request.agent != contract::ScoreRequest::kAgent) return Forbidden();
    const BoardAnswer answer = path == contract::DailyRequest::kPath
                                   ? leaderboard_->Daily(now())
                                   : leaderboard_->Top(QueryParams::FromTarget(request.target), now());
    return JsonAnswer(answer.status, answer.body, answer.outcome);
  }
  return JsonAnswer(404, R"({"error":"not_found"})", "-");
}

HttpService::Answer HttpService::HandleScore(const Request& request) {
  if (request.method != "POST") {
    Answer answer = JsonAnswer(405, R"({"error":"method_not_allowed"})", "-");
    answer.headers.emplace_back("Allow", "POST");
    return answer;
  }
  if (request.agent != contract::ScoreRequest::kAgent) return Forbidden();
  const auto start = std::chrono::steady_clock::now();
  const std::string client = ClientAddress(request);
  // Every submission may cost a replay, so each counts; refused ones count as guesses as well.
  const int wait = std::max(limiter_.RetryAfter(client, start), scoreLimiter_.RetryAfter(client, start));
  if (wait > 0) {
    Answer answer = JsonAnswer(429, R"({"error":"rate_limited"})", "rate_limited");
    answer.retryAfter = std::to_string(wait);
    return answer;
  }
  scoreLimiter_.RecordInvalid(client, start);
  const ScoreAnswer verdict = scoreVerifier_->Submit(QueryParams::FromTarget(request.target), request.body, now());
  if (verdict.refused) limiter_.RecordInvalid(client, start);
  if (!verdict.notice.empty() && notice) notice(verdict.notice);
  return JsonAnswer(verdict.status, verdict.body, verdict.outcome);
}

// The trusted balancer's health check: its own request to /health, which carries no X-Forwarded-For
// since it forwards no client (every request it forwards has one). It comes every second from each
// balancer and says nothing about players; the balancer logs a change of an instance's state itself.
bool HttpService::IsBalancerCheck(const Request& request) const {
  return !options_.trustedProxy.empty() && request.peer == options_.trustedProxy && request.forwardedFor.empty() &&
         request.path() == contract::kHealthPath;
}

void HttpService::LogAnswer(const Request& request, const Answer& answer, double milliseconds) {
  if (IsBalancerCheck(request)) return;
  // The query is rebuilt from the parsed parameters, never copied from the request line, so a
  // code can appear only as its tag; a repeated parameter appears as often as it was sent.
  const QueryParams params = QueryParams::FromTarget(request.target);
  std::string query;
  for (const auto& [key, value] : params.all()) {
    if (!query.empty()) query += '&';
    query += AccessLog::Escape(key) + "=";
    // An install id is kept as private as a code: a tag links its requests without naming it.
    const bool secret = key == contract::CouponRequest::kCode || key == contract::CouponRequest::kInstall;
    query += secret ? "#" + CouponCode::LogTag(logKey_, value) : AccessLog::Escape(value);
  }
  char timing[32];
  std::snprintf(timing, sizeof timing, "%.3fms", milliseconds);
  std::string line = UtcNow();
  line += ' ';
  line += AccessLog::Escape(ClientAddress(request));
  line += ' ';
  line += AccessLog::Escape(request.method);
  line += ' ';
  // Only known paths are written out: an unknown one may carry a code typed in the wrong place.
  const std::string_view path = request.path();
  // A served file's path is the client's spelling of it, escapes and all.
  const bool known = IsApiPath(path) || answer.publicPath;
  line += known ? AccessLog::Escape(std::string(path)) : "#" + CouponCode::LogTag(logKey_, std::string(path));
  line += ' ';
  line += query.empty() ? "-" : query;
  line += ' ' + std::to_string(answer.status) + ' ' + std::to_string(answer.BodyBytes()) + ' ' + timing + " \"";
  line += AccessLog::Escape(request.agent);
  line += "\" ";
  line += answer.outcome;
  log_.Write(line);
}

}  // namespace zorblast::server
