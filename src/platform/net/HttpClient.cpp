/*
 * Fetches a URL without blocking the main thread: Get checks the address, reads the limits from
 * the settings and gives the transfer to a detached thread of its own. The result returns through
 * MainThreadDispatcher, and only that callback writes result_ and done_, so the reader needs no
 * lock. A refused address takes the same delivery path without a thread. Requests share a count of
 * running workers, which InFlight reads and WaitIdle waits on, also at process exit.
 */
#include "platform/net/HttpClient.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/core/MainThreadDispatcher.h"
#include "platform/net/HttpTransfer.h"
#include "platform/services/Settings.h"

namespace engine::net {
namespace {

// mutex guards running; idle is signalled when running falls to 0.
struct Workers {
  std::mutex mutex;
  std::condition_variable idle;
  size_t running = 0;
};
// Never destroyed: a worker may still finish while the process exits.
Workers& W() {
  static Workers* w = new Workers();
  return *w;
}

// At exit the open requests fail at once and their workers end before the libraries they use are torn
// down; registered after the TLS library's own exit handler, so it runs before that one.
void EndRequestsAtExit() {
  HttpTransfer::AbortAll();
  HttpClient::WaitIdle(2);
}

void SetUpOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    HttpTransfer::GlobalInit();
    std::atexit(EndRequestsAtExit);
  });
}

bool ValidPort(std::string_view port) {
  // Five digits keep value at 99999 or less, so the int cannot overflow; "65536" passes the loop
  // and fails the range check.
  if (port.empty() || port.size() > 5) return false;
  int value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 65535;
}

}  // namespace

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
  // The cast matters where char is signed: bytes above 127 would otherwise compare as negative and
  // be refused as control characters.
  for (char c : rest)
    if (c == '/' || c == '?' || c == '#' || c == '@' || c == '\\' || static_cast<unsigned char>(c) <= ' ')
      return false;
  if (rest.front() == '[') {  // an IPv6 literal: [addr] or [addr]:port
    const size_t close = rest.find(']');
    // close is 1 for "[]", which has no address. For "[::1]:8080" close is 4 and the port check
    // gets "8080".
    if (close == std::string_view::npos || close < 2) return false;
    const std::string_view after = rest.substr(close + 1);
    return after.empty() || (after.front() == ':' && ValidPort(after.substr(1)));
  }
  // A second colon ends up in the port text and fails as a non-digit, so an IPv6 address without
  // brackets is refused.
  const size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return true;
  return colon > 0 && ValidPort(rest.substr(colon + 1));
}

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
      // The high four bits come first: a space (0x20) becomes "%20". The unsigned type of c keeps
      // both indexes within 0 to 15.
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
  // Reserved before the address check, so a refused address is also answered on the fixed frame.
  if (deterministic) ticket = MainThreadDispatcher::Reserve(HEADLESS_LATENCY_FRAMES);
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
  HttpTransfer::Limits limits;
  limits.timeoutSeconds = Settings::GetDouble("server.timeoutSeconds", 5);
  // The negated test also catches NaN. 0, -1 and 601 all become 5, while 600 stays.
  if (!(limits.timeoutSeconds > 0) || limits.timeoutSeconds > 600) limits.timeoutSeconds = 5;
  limits.caFile = Settings::GetString("server.caFile");
  SetUpOnce();

  {
    // Counted before the thread exists, so a WaitIdle straight after Get cannot miss this request.
    std::lock_guard lock(W().mutex);
    ++W().running;
  }
  std::thread([base, pathAndQuery, headers = std::move(headers), limits, deliver]() {
    HttpResult result = HttpTransfer::Run(base, pathAndQuery, headers, limits);
    // Delivery comes before the count drops: once WaitIdle returns true, every result is already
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

bool HttpClient::WaitIdle(double seconds) {
  std::unique_lock lock(W().mutex);
  return W().idle.wait_for(lock, std::chrono::duration<double>(seconds), [] { return W().running == 0; });
}

}  // namespace engine::net
