// HttpTransfer in the browser: a synchronous fetch on the worker thread that HttpClient runs it on (a
// Web Worker, where the browser allows waiting for an answer). What the browser does not let a page
// control: redirects are followed by the browser itself (natively they fail), headers the browser owns
// are not sent (the User-Agent goes as the contract's X-Zorblast-Agent instead, which the server reads
// in its place), and the proxy and certificate settings are the browser's.
#include <emscripten/fetch.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "contract/Wire.h"
#include "platform/net/HttpTransfer.h"

namespace engine::net {
namespace {

std::atomic<bool> aborted{false};

std::string Lower(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}

// Request headers a page may not set; the browser would refuse them with a console error.
bool BrowserOwned(const std::string& header) {
  const std::string name = Lower(header);
  static const char* const kOwned[] = {"user-agent", "host", "connection", "content-length", "accept-encoding",
                                       "cookie", "referer", "origin", "keep-alive", "te", "trailer",
                                       "transfer-encoding", "upgrade", "via", "date", "expect"};
  for (const char* owned : kOwned)
    if (name == owned) return true;
  return name.rfind("proxy-", 0) == 0 || name.rfind("sec-", 0) == 0;
}

}  // namespace

void HttpTransfer::GlobalInit() {}

HttpResult HttpTransfer::Run(const std::string& base, const std::string& pathAndQuery, const HttpHeaders& headers,
                             const Limits& limits) {
  HttpResult result;
  if (aborted) {
    result.error = "the game is closing";
    return result;
  }
  std::vector<const char*> sent;
  for (const auto& [name, value] : headers) {
    if (Lower(name) == "user-agent") {
      sent.push_back(contract::kAgentHeader);
      sent.push_back(value.c_str());
      continue;
    }
    if (BrowserOwned(name)) continue;
    sent.push_back(name.c_str());
    sent.push_back(value.c_str());
  }
  sent.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS | EMSCRIPTEN_FETCH_REPLACE;
  attr.requestHeaders = sent.data();
  const auto budgetMs = std::max<long>(1, static_cast<long>(limits.timeoutSeconds * 1000));
  attr.timeoutMSecs = static_cast<unsigned long>(budgetMs);
  const std::string url = base + pathAndQuery;
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
  if (!fetch) {
    result.error = "cannot make a request for " + base;
    return result;
  }
  const unsigned short status = fetch->status;
  const size_t headerBytes = emscripten_fetch_get_response_headers_length(fetch);
  if (aborted) {
    result.error = "the game is closing";
  } else if (status == 0) {
    result.error = "no whole answer within " + std::to_string(budgetMs) + " ms, or no answer at all";
  } else if (status < 200 || status > 299) {
    result.status = status;
    result.error = "HTTP status " + std::to_string(status);
  } else if (headerBytes > HttpClient::MAX_HEADER_BYTES) {
    result.error = "the answer's headers exceed " + std::to_string(HttpClient::MAX_HEADER_BYTES) + " bytes";
  } else if (fetch->numBytes > HttpClient::MAX_BODY_BYTES) {
    result.error = "the answer's body exceeds " + std::to_string(HttpClient::MAX_BODY_BYTES) + " bytes";
  } else {
    result.ok = true;
    result.status = status;
    result.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
  }
  emscripten_fetch_close(fetch);
  return result;
}

void HttpTransfer::AbortAll() { aborted = true; }

}  // namespace engine::net
