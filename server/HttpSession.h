// The connections behind HttpService: the I/O context with its acceptor and the sessions, one per
// connection, that frame requests, keep their deadlines and hand each request to the service.
#pragma once
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "HttpService.h"
#include "contract/Wire.h"

namespace zorblast::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

inline HttpService::Answer JsonAnswer(int status, std::string body, const char* outcome) {
  HttpService::Answer answer;
  answer.status = status;
  answer.body = std::move(body);
  answer.outcome = outcome;
  return answer;
}

class SessionBase {
 public:
  virtual ~SessionBase() = default;
  // Ends the connection once its request under way (if any) is answered.
  virtual void Drain() = 0;
};

// The I/O contexts, their threads' work, and a registry of the open sessions so that a stop can drain them.
struct HttpService::Engine {
  HttpService& service;
  // The acceptor, the timers and the stop, on the thread that calls Run.
  asio::io_context io;
  // One context per I/O thread, run by that thread alone: a connection stays on the one it was handed
  // at accept, so its handlers need no strand and the threads do not contend for one reactor's lock.
  std::vector<std::unique_ptr<asio::io_context>> workers;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> workersKept;
  size_t nextWorker = 0;
  tcp::acceptor acceptor{io};
  asio::steady_timer acceptRetry{io};
  asio::steady_timer noticeTimer{io};
  std::optional<asio::ssl::context> tls;
  asio::thread_pool storePool;
  asio::thread_pool filePool;
  asio::thread_pool replayPool;  // one thread per replay worker
  std::atomic<int> replaysPending{0};  // running or queued for the replay pool
  std::mutex sessionsMutex;
  std::list<std::weak_ptr<SessionBase>> sessions;
  std::atomic<int> open{0};
  std::atomic<uint64_t> refused{0};
  uint64_t refusedNoticed = 0;
  std::atomic<bool> stopping{false};

  Engine(HttpService& s, int storeThreads, int fileThreads, int replayWorkers)
      : service(s),
        storePool(size_t(std::max(1, storeThreads))),
        filePool(size_t(std::max(1, fileThreads))),
        replayPool(size_t(std::max(1, replayWorkers))),
        replayCapacity(std::max(1, replayWorkers) + std::max(0, s.options_.replayQueue)) {}
  const int replayCapacity;
  const ServiceOptions& options() const { return service.options_; }

  Answer Handle(const Request& request) { return service.Handle(request); }
  // Where a request is answered: on the I/O thread (nullptr) or on the pool of what it waits for.
  asio::thread_pool* PoolFor(const Request& request) {
    if (service.WaitsForReplay(request)) return &replayPool;
    if (service.WaitsForStore(request)) return &storePool;
    if (service.ReadsFiles(request)) return &filePool;
    return nullptr;
  }
  bool TakesReplay(std::string_view target) const {
    Request request;
    request.target = std::string(target.substr(0, target.find('?')));
    return service.WaitsForReplay(request);
  }
  void LogAnswer(const Request& request, const Answer& answer, double ms) { service.LogAnswer(request, answer, ms); }

  void Accept();
  void Admit(tcp::socket socket);
  void WatchRefusals();
  void StopServing();
  std::list<std::weak_ptr<SessionBase>>::iterator Register(std::weak_ptr<SessionBase> session) {
    std::lock_guard lock(sessionsMutex);
    return sessions.insert(sessions.end(), std::move(session));
  }
  void Unregister(std::list<std::weak_ptr<SessionBase>>::iterator at) {
    std::lock_guard lock(sessionsMutex);
    sessions.erase(at);
  }
};

using Parser = http::request_parser<http::string_body>;

// One connection: reads requests one after another (each framed exactly by its Content-Length or
// chunks, so a body is never taken for the next request), answers them in order, and closes on the
// first fault, deadline or a request that asks to close.
template <class Stream>
class Session : public SessionBase, public std::enable_shared_from_this<Session<Stream>> {
 public:
  template <class... Args>
  Session(HttpService::Engine& engine, std::string peer, Args&&... args)
      : engine_(engine), stream_(std::forward<Args>(args)...), peer_(std::move(peer)) {
    ++engine_.open;
  }
  ~Session() override {
    --engine_.open;
    if (registered_) engine_.Unregister(self_);
  }

  void Start() {
    self_ = engine_.Register(this->weak_from_this());
    registered_ = true;
    asio::dispatch(stream_.get_executor(), [self = this->shared_from_this()] { self->Begin(); });
  }

  void Drain() override {
    asio::post(stream_.get_executor(), [self = this->shared_from_this()] {
      self->draining_ = true;
      // A connection waiting for its next request (or a handshake) has nothing under way.
      if (self->waiting_) Tcp(self->stream_).socket().cancel();
    });
  }

 private:
  static beast::tcp_stream& Tcp(Stream& stream) { return beast::get_lowest_layer(stream); }
  using Clock = std::chrono::steady_clock;
  static std::chrono::seconds Seconds(int s) { return std::chrono::seconds(s); }

  void Begin() {
    if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
      WaitForRequest();
    } else {
      waiting_ = true;
      Tcp(stream_).expires_after(Seconds(engine_.options().handshakeSeconds));
      stream_.async_handshake(asio::ssl::stream_base::server,
                              [self = this->shared_from_this()](beast::error_code ec) {
                                self->waiting_ = false;
                                if (ec || self->draining_) return self->Close();
                                self->WaitForRequest();
                              });
    }
  }

  // Keep-alive: the idle deadline runs until a request's first byte, then the request's own.
  void WaitForRequest() {
    if (draining_) return Close();
    if (buffer_.size() > 0) return ReadHeader();
    waiting_ = true;
    Tcp(stream_).expires_after(Seconds(engine_.options().keepAliveSeconds));
    stream_.async_read_some(buffer_.prepare(1024),
                            [self = this->shared_from_this()](beast::error_code ec, size_t n) {
                              self->waiting_ = false;
                              if (ec) return self->Close();
                              self->buffer_.commit(n);
                              self->ReadHeader();
                            });
  }

  void ReadHeader() {
    const ServiceOptions& o = engine_.options();
    parser_.emplace();
    parser_->header_limit(std::uint32_t(o.maxHeaderBytes));
    // The largest any request may send; OnHeader narrows it to the request's own.
    parser_->body_limit(std::max(o.maxBodyBytes, o.maxReplayBytes));
    Tcp(stream_).expires_after(Seconds(o.requestSeconds));
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = this->shared_from_this()](beast::error_code ec, size_t) { self->OnHeader(ec); });
  }

  void OnHeader(beast::error_code ec) {
    if (ec) return Refuse(ec);
    const auto& req = parser_->get();
    const ServiceOptions& o = engine_.options();
    if (req.target().size() > o.maxTargetBytes) return Refuse(414, R"({"error":"target_too_long"})");
    if (std::distance(req.begin(), req.end()) > o.maxHeaderCount)
      return Refuse(431, R"({"error":"headers_too_large"})");
    // A declared length over the bound is refused before a byte of the body is read; chunks are
    // counted against it as they come.
    const bool replay = req.method() == http::verb::post && engine_.TakesReplay(req.target());
    const uint64_t limit = replay ? o.maxReplayBytes : o.maxBodyBytes;
    if (parser_->content_length().value_or(0) > limit) return Refuse(413, R"({"error":"body_too_large"})");
    parser_->body_limit(limit);
    if (parser_->is_done()) return OnRequest();
    http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code e, size_t) {
      if (e) return self->Refuse(e);
      self->OnRequest();
    });
  }

  // A faulty or oversized request: answered when its header was read, then the connection ends, since
  // where its body stops can no longer be trusted. A peer that went away or ran out of time is just closed.
  void Refuse(beast::error_code ec) {
    if (ec == http::error::header_limit) return Refuse(431, R"({"error":"headers_too_large"})");
    if (ec == http::error::body_limit) return Refuse(413, R"({"error":"body_too_large"})");
    const bool malformed = ec.category() == make_error_code(http::error::bad_method).category() &&
                           ec != http::error::end_of_stream && ec != http::error::partial_message;
    if (!malformed) return Close();
    Refuse(400, R"({"error":"bad_request"})");
  }
  void Refuse(int status, const char* body) {
    HttpService::Request request;
    if (parser_ && parser_->is_header_done()) request = Describe();
    Send(std::move(request), JsonAnswer(status, body, "-"), false, Clock::now(), parser_ && parser_->is_header_done());
  }

  HttpService::Request Describe() const {
    const auto& req = parser_->get();
    HttpService::Request request;
    request.method = std::string(req.method_string());
    request.target = std::string(req.target());
    request.peer = peer_;
    const auto browser = req.find(contract::kAgentHeader);
    request.agent = std::string(browser != req.end() ? browser->value() : req[http::field::user_agent]);
    request.acceptEncoding = std::string(req[http::field::accept_encoding]);
    request.ifNoneMatch = std::string(req[http::field::if_none_match]);
    request.ifModifiedSince = std::string(req[http::field::if_modified_since]);
    if (req.method() == http::verb::post) request.body = req.body();
    // haproxy appends a line of its own after the client's: every line counts, in order.
    for (auto [it, end] = req.equal_range("X-Forwarded-For"); it != end; ++it) {
      if (!request.forwardedFor.empty()) request.forwardedFor += ',';
      request.forwardedFor += std::string(it->value());
    }
    return request;
  }

  void OnRequest() {
    const auto start = Clock::now();
    HttpService::Request request = Describe();
    const bool keepAlive = parser_->get().keep_alive();
    asio::thread_pool* pool = engine_.PoolFor(request);
    if (!pool) {
      HttpService::Answer answer = engine_.Handle(request);
      return Send(std::move(request), std::move(answer), keepAlive, start, true);
    }
    // A replay waits for a worker: past the workers and the queue, the submission is turned away
    // at once rather than left to wait without bound.
    const bool replay = pool == &engine_.replayPool;
    if (replay && ++engine_.replaysPending > engine_.replayCapacity) {
      --engine_.replaysPending;
      HttpService::Answer busy = JsonAnswer(503, R"({"error":"busy"})", "busy");
      busy.retryAfter = "1";
      return Send(std::move(request), std::move(busy), keepAlive, start, true);
    }
    // The store may wait seconds, a file be read and compressed; the I/O threads go on serving meanwhile.
    asio::post(*pool, [self = this->shared_from_this(), request = std::move(request), keepAlive, start, replay,
                       work = asio::make_work_guard(stream_.get_executor())]() mutable {
      HttpService::Answer answer = self->engine_.Handle(request);
      if (replay) --self->engine_.replaysPending;
      asio::post(self->stream_.get_executor(), [self, request = std::move(request), answer = std::move(answer),
                                                keepAlive, start]() mutable {
        self->Send(std::move(request), std::move(answer), keepAlive, start, true);
      });
    });
  }

  template <class Body>
  static void Head(http::response<Body>& response, const HttpService::Answer& answer, bool keepAlive) {
    response.version(11);
    response.result(http::int_to_status(unsigned(answer.status)));
    if (!answer.contentType.empty()) response.set(http::field::content_type, answer.contentType);
    if (!answer.retryAfter.empty()) response.set(http::field::retry_after, answer.retryAfter);
    for (const auto& [name, value] : answer.headers) response.set(name, value);
    response.keep_alive(keepAlive);
  }

  // An answer on its way: the message, its serializer, and what its log line needs.
  template <class Body>
  struct Outgoing {
    http::response<Body> response;
    std::optional<http::response_serializer<Body>> serializer;
    std::shared_ptr<const std::string> kept;  // the bytes a span body points into
    HttpService::Request request;
    HttpService::Answer answer;
    bool keepAlive = false;
    bool logged = false;
    Clock::time_point start, deadline;
  };

  template <class Body>
  std::shared_ptr<Outgoing<Body>> Prepare(HttpService::Request& request, HttpService::Answer& answer, bool keepAlive,
                                          Clock::time_point start, bool logged) {
    auto out = std::make_shared<Outgoing<Body>>();
    Head(out->response, answer, keepAlive);
    out->request = std::move(request);
    out->keepAlive = keepAlive;
    out->start = start;
    out->logged = logged;
    return out;
  }

  void Send(HttpService::Request request, HttpService::Answer answer, bool keepAlive, Clock::time_point start,
            bool logged) {
    keepAlive = keepAlive && !draining_ && !engine_.stopping;
    if (answer.file && !answer.headOnly) {
      auto out = Prepare<http::file_body>(request, answer, keepAlive, start, logged);
      beast::file file;
      file.native_handle(answer.file.release());
      beast::error_code ec;
      out->response.body().reset(std::move(file), ec);
      if (ec)
        return Send(std::move(out->request), JsonAnswer(500, R"({"error":"unreadable"})", "unreadable"), false, start,
                    logged);
      out->response.prepare_payload();
      out->answer = std::move(answer);
      return Write(std::move(out));
    }
    if (answer.shared && !answer.headOnly) {
      auto out = Prepare<http::span_body<const char>>(request, answer, keepAlive, start, logged);
      out->kept = answer.shared;
      out->response.body() = http::span_body<const char>::value_type(out->kept->data(), out->kept->size());
      out->response.prepare_payload();
      out->answer = std::move(answer);
      return Write(std::move(out));
    }
    auto out = Prepare<http::string_body>(request, answer, keepAlive, start, logged);
    if (answer.status == 304) {
      // No body and no length: the headers describe the copy the client keeps.
    } else if (answer.headOnly) {
      out->response.content_length(answer.length);
    } else {
      out->response.body() = answer.body;
      out->response.prepare_payload();
    }
    out->answer = std::move(answer);
    Write(std::move(out));
  }

  // The whole answer must be sent within writeSeconds plus its size at the least rate, and every
  // write must move within writeSeconds: a large file reaches a slow phone, while a peer that stops
  // reading, or reads a trickle, is let go.
  template <class Body>
  void Write(std::shared_ptr<Outgoing<Body>> out) {
    const ServiceOptions& o = engine_.options();
    const uint64_t rate = std::max<uint64_t>(1, o.minSendBytesPerSecond);
    out->deadline = Clock::now() + Seconds(o.writeSeconds) + std::chrono::seconds(out->answer.BodyBytes() / rate);
    out->serializer.emplace(out->response);
    WriteSome(std::move(out));
  }

  template <class Body>
  void WriteSome(std::shared_ptr<Outgoing<Body>> out) {
    Tcp(stream_).expires_at(std::min(Clock::now() + Seconds(engine_.options().writeSeconds), out->deadline));
    http::async_write_some(stream_, *out->serializer,
                           [self = this->shared_from_this(), out](beast::error_code ec, size_t) mutable {
                             // A timer already due may lose the race to a write that the socket takes at once.
                             if (!ec && !out->serializer->is_done() && Clock::now() >= out->deadline)
                               ec = beast::error::timeout;
                             if (!ec && !out->serializer->is_done()) return self->WriteSome(std::move(out));
                             if (out->logged) {
                               const double ms =
                                   std::chrono::duration<double, std::milli>(Clock::now() - out->start).count();
                               self->engine_.LogAnswer(out->request, out->answer, ms);
                             }
                             if (ec || !out->keepAlive) return self->Close();
                             self->WaitForRequest();
                           });
  }

  void Close() {
    beast::error_code ignored;
    if constexpr (!std::is_same_v<Stream, beast::tcp_stream>) {
      // A TLS peer gets its close_notify, within a short deadline, unless the socket is gone.
      if (!closing_ && Tcp(stream_).socket().is_open() && !draining_) {
        closing_ = true;
        Tcp(stream_).expires_after(std::chrono::seconds(1));
        stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {
          beast::error_code e;
          Tcp(self->stream_).socket().close(e);
        });
        return;
      }
    }
    Tcp(stream_).socket().shutdown(tcp::socket::shutdown_send, ignored);
    Tcp(stream_).socket().close(ignored);
  }

  HttpService::Engine& engine_;
  Stream stream_;
  std::string peer_;
  beast::flat_buffer buffer_;
  std::optional<Parser> parser_;
  std::list<std::weak_ptr<SessionBase>>::iterator self_;
  bool registered_ = false;
  bool waiting_ = false;
  bool draining_ = false;
  bool closing_ = false;
};

}  // namespace zorblast::server
