// One HTTP GET run to its end on the calling (worker) thread, with every limit of HttpClient: one deadline
// for the whole exchange, caps on header and body bytes, no redirects. Natively on libcurl's multi
// interface (CurlTransfer.cpp); in the browser through its fetch (backend/web/FetchTransfer.cpp).
#pragma once
#include <string>

#include "platform/net/HttpClient.h"

namespace engine::net {

class HttpTransfer {
 public:
  struct Limits {
    double timeoutSeconds = 5;  // the whole request: name lookup, connect, TLS, headers and body
    std::string caFile;         // a PEM file trusted besides the system's store; empty for none
  };

  // Main thread, before the first Run: starts the TLS library, so that its exit handler is registered
  // before any of the caller's. libcurl itself is loaded by the first Run, on its worker.
  static void GlobalInit();
  // Blocks until the answer is in, the deadline passes, a cap is hit or AbortAll is called.
  static HttpResult Run(const std::string& base, const std::string& pathAndQuery, const HttpHeaders& headers,
                        const Limits& limits);
  // Any thread: fails every running transfer at once, and every later one before it starts (the process
  // is ending).
  static void AbortAll();
};

}  // namespace engine::net
