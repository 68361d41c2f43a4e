/*
 * Runs each valid HTTP GET on its own detached thread and passes the outcome to
 * MainThreadDispatcher as a closure that fills in the shared request object. Get checks the
 * address, reads the settings and starts the worker; Fetch does the blocking transfer under size
 * and time limits. Bad addresses and failed transfers take the same delivery path as successes, so
 * callers have one place to look. A mutex-guarded count of running workers, shared by all
 * requests, backs InFlight and WaitIdle.
 */
#include "platform/net/HttpClient.h"

#include <openssl/x509.h>

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/core/MainThreadDispatcher.h"
#include "platform/services/Settings.h"

namespace engine::net {
namespace {

struct Workers {
  std::mutex mutex;
  std::condition_variable idle;
  // Guarded by mutex. A worker counts from just before its thread starts until its result has been
  // delivered.
  size_t running = 0;
};
// Never destroyed: a worker may still finish while the process exits.
Workers& W() {
  static Workers* w = new Workers();
  return *w;
}

struct Limits {
  double timeoutSeconds = 5;
  std::string caFile;
};

// Splits fractional seconds into the whole seconds and microseconds the client takes: 2.5 becomes
// 2 and 500000.
void SetTimeouts(httplib::Client& client, double seconds) {
  const auto whole = static_cast<time_t>(seconds);
  const auto micro = static_cast<time_t>(std::lround((seconds - static_cast<double>(whole)) * 1e6));
  client.set_connection_timeout(whole, micro);
  client.set_read_timeout(whole, micro);
  client.set_write_timeout(whole, micro);
}

HttpResult Fetch(const std::string& base, const std::string& pathAndQuery, const HttpHeaders& headers,
                 const Limits& limits) {
  HttpResult result;
  httplib::Client client(base);
  if (!client.is_valid()) {
    result.error = "cannot make a client for " + base;
    return result;
  }
  SetTimeouts(client, limits.timeoutSeconds);
  // A redirect therefore comes back as its 3xx status and ends as an error below.
  client.set_follow_location(false);
  client.set_keep_alive(false);
  if (base.rfind("https://", 0) == 0) {
    client.enable_server_certificate_verification(true);
    if (!limits.caFile.empty()) {
      // The client adds the system's default locations to this store when it loads its certificates.
      X509_STORE* store = X509_STORE_new();
      if (store && X509_STORE_load_locations(store, limits.caFile.c_str(), nullptr) == 1) {
        client.set_ca_cert_store(store);  // the TLS context owns it from here
      } else if (store) {
        // The client never received this store, so it must be freed here.
        X509_STORE_free(store);
      }
    }
  }

  httplib::Headers sent;
  for (const auto& [name, value] : headers) sent.emplace(name, value);
  // The client's read timeout covers a single wait, so a server sending a trickle could hold the
  // worker far longer. This deadline spans connecting and the whole body, but is tested only when
  // a chunk arrives.
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::microseconds(static_cast<int64_t>(limits.timeoutSeconds * 1e6));
  std::string body;
  std::string cut;  // why the transfer was cut off
  auto res = client.Get(
      pathAndQuery, sent,
      [&](const httplib::Response& response) {
        if (response.status < 200 || response.status > 299) return true;  // failed below; read nothing
        const auto length = response.get_header_value("Content-Length");
        unsigned long long announced = 0;
        // A missing or non-numeric length gives invalid_argument and passes; the chunk check below
        // then enforces the limit. A number too big for the type counts as too long.
        const auto parsed = std::from_chars(length.data(), length.data() + length.size(), announced);
        const bool tooLong = parsed.ec == std::errc::result_out_of_range ||
                             (parsed.ec == std::errc() && announced > HttpClient::MAX_BODY_BYTES);
        if (tooLong) {
          cut = "body above " + std::to_string(HttpClient::MAX_BODY_BYTES) + " bytes";
          return false;
        }
        return true;
      },
      [&](const char* data, size_t size) {
        if (body.size() + size > HttpClient::MAX_BODY_BYTES) {
          cut = "body above " + std::to_string(HttpClient::MAX_BODY_BYTES) + " bytes";
          return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
          cut = "time limit reached while reading the body";
          return false;
        }
        body.append(data, size);
        return true;
      });
  // Must come before the res test: returning false from a callback also makes res an error, which
  // would hide the specific reason.
  if (!cut.empty()) {
    result.error = cut;
    return result;
  }
  if (!res) {
    result.error = httplib::to_string(res.error());
    return result;
  }
  result.status = res->status;
  if (res->status < 200 || res->status > 299) {
    result.error = "HTTP status " + std::to_string(res->status);
    return result;
  }
  result.ok = true;
  result.body = std::move(body);
  return result;
}

// Five characters at most keeps value under 100000, so it cannot overflow. "0" and "65536" fail
// the range test; leading zeros are accepted.
bool ValidPort(std::string_view port) {
  if (port.empty() || port.size() > 5) return false;
  int value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 65535;
}

}  // namespace

// Accepts a lower-case scheme, a host and an optional port, nothing more. Even a trailing slash
// fails, because Get supplies the path separately.
bool HttpClient::IsValidBase(std::string_view base) {
  std::string_view rest;
  if (base.rfind("http://", 0) == 0) {
    rest = base.substr(7);
  } else if (base.rfind("https://", 0) == 0) {
    rest = base.substr(8);
  } else {
    return false;
  }
  if (rest.empty()) return false;
  for (char c : rest)
    if (c == '/' || c == '?' || c == '#' || c == '@' || c == '\\' || static_cast<unsigned char>(c) <= ' ')
      return false;
  if (rest.front() == '[') {  // an IPv6 literal: [addr] or [addr]:port
    const size_t close = rest.find(']');
    // "[]" has its bracket at index 1 and is refused as an empty address.
    if (close == std::string_view::npos || close < 2) return false;
    const std::string_view after = rest.substr(close + 1);
    return after.empty() || (after.front() == ':' && ValidPort(after.substr(1)));
  }
  // Splitting at the first colon leaves any second one in the port, where ValidPort refuses it, so
  // an IPv6 address needs brackets. "host:" fails too, on its empty port.
  const size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return true;
  return colon > 0 && ValidPort(rest.substr(colon + 1));
}

// Works byte by byte, so a space becomes %20 and a two-byte UTF-8 character becomes two escapes.
std::string HttpClient::EncodeQueryValue(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& base, const std::string& pathAndQuery,
                                             HttpHeaders headers) {
  auto request = std::make_shared<HttpRequest>();
  const bool deterministic = MainThreadDispatcher::IsDeterministic();
  MainThreadDispatcher::Ticket ticket;
  // Reserved before the worker starts, so the delivery slot does not depend on how long the
  // network takes.
  if (deterministic) ticket = MainThreadDispatcher::Reserve(HEADLESS_LATENCY_FRAMES);
  // Holding the shared pointer keeps the request alive until the result is applied, even if the
  // caller has dropped it.
  auto deliver = [request, deterministic, ticket](HttpResult result) {
    auto apply = [request, result = std::move(result)]() mutable {
      request->result_ = std::move(result);
      request->done_ = true;
    };
    if (deterministic) {
      MainThreadDispatcher::Post(ticket, std::move(apply));
    } else {
      MainThreadDispatcher::Enqueue(std::move(apply));
    }
  };

  if (!IsValidBase(base) || pathAndQuery.empty() || pathAndQuery.front() != '/') {
    HttpResult failed;
    failed.error = "not a request address: '" + base + pathAndQuery + "'";
    deliver(std::move(failed));
    return request;
  }
  Limits limits;
  limits.timeoutSeconds = Settings::GetDouble("server.timeoutSeconds", 5);
  // Written as a negation so that NaN also falls back to 5.
  if (!(limits.timeoutSeconds > 0) || limits.timeoutSeconds > 600) limits.timeoutSeconds = 5;
  limits.caFile = Settings::GetString("server.caFile");

  {
    // Counted before the thread exists; otherwise a WaitIdle right after Get could see zero and
    // return early.
    std::lock_guard lock(W().mutex);
    ++W().running;
  }
  std::thread([base, pathAndQuery, headers = std::move(headers), limits, deliver]() {
    HttpResult result = Fetch(base, pathAndQuery, headers, limits);
    // Delivered before the count drops, so once WaitIdle succeeds the finished results are already
    // with the dispatcher.
    deliver(std::move(result));
    Workers& w = W();
    std::lock_guard lock(w.mutex);
    if (--w.running == 0) w.idle.notify_all();
  }).detach();
  return request;
}

size_t HttpClient::InFlight() {
  std::lock_guard lock(W().mutex);
  return W().running;
}

// Returns true at once when nothing is running, and false if workers remain when the time is up.
// Success does not tell whether the dispatcher has run the closures yet.
bool HttpClient::WaitIdle(double seconds) {
  std::unique_lock lock(W().mutex);
  return W().idle.wait_for(lock, std::chrono::duration<double>(seconds), [] { return W().running == 0; });
}

}  // namespace engine::net
