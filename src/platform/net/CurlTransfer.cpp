#include "platform/net/HttpTransfer.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <dlfcn.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace engine::net {
namespace {

// libcurl and the score of libraries it needs are loaded at the first request, on the worker that makes
// it: loaded with the game, the dynamic loader's work for them would hold up the first frame.
struct Curl {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
};
constexpr const char* kCurlLibrary = "libcurl.so.4";

// Set once the library is loaded and set up; AbortAll reads it without loading anything.
std::atomic<const Curl*> g_curl{nullptr};

// The library, loaded and set up on first use (any thread); null when it cannot be loaded (*error says why).
const Curl* LoadCurl(std::string* error) {
  static std::string failure;
  static const Curl* loaded = [] () -> const Curl* {
    void* lib = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      failure = std::string("cannot load the HTTP library: ") + dlerror();
      return nullptr;
    }
    auto* c = new Curl();  // never freed: the library stays loaded for the process
    bool bound = true;
    const auto bind = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      if (!fn && bound) failure = std::string(kCurlLibrary) + " lacks " + name;
      bound = bound && fn;
    };
    bind(c->global_init, "curl_global_init");
    bind(c->easy_init, "curl_easy_init");
    bind(c->easy_cleanup, "curl_easy_cleanup");
    bind(c->easy_setopt, "curl_easy_setopt");
    bind(c->easy_getinfo, "curl_easy_getinfo");
    bind(c->easy_strerror, "curl_easy_strerror");
    bind(c->multi_init, "curl_multi_init");
    bind(c->multi_cleanup, "curl_multi_cleanup");
    bind(c->multi_add_handle, "curl_multi_add_handle");
    bind(c->multi_remove_handle, "curl_multi_remove_handle");
    bind(c->multi_perform, "curl_multi_perform");
    bind(c->multi_info_read, "curl_multi_info_read");
    bind(c->multi_poll, "curl_multi_poll");
    bind(c->multi_wakeup, "curl_multi_wakeup");
    bind(c->slist_append, "curl_slist_append");
    bind(c->slist_free_all, "curl_slist_free_all");
    if (!bound) return nullptr;
    if (c->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      failure = "the HTTP library did not start";
      return nullptr;
    }
    g_curl.store(c, std::memory_order_release);
    return c;
  }();
  if (!loaded && error) *error = failure;
  return loaded;
}
const Curl& C() { return *g_curl.load(std::memory_order_acquire); }

// The transfers running now, so that AbortAll can wake each one out of its wait.
struct Running {
  std::mutex mutex;
  std::vector<CURLM*> multis;
  std::atomic<bool> aborted = false;
};
// Never destroyed: a worker may still be unregistering while the process exits.
Running& R() {
  static Running* r = new Running();
  return *r;
}

struct EasyDeleter {
  void operator()(CURL* easy) const { C().easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { C().multi_cleanup(multi); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { C().slist_free_all(list); }
};

// What the callbacks gather while the answer comes in.
struct Exchange {
  CURL* easy = nullptr;
  size_t headerBytes = 0;
  long status = 0;  // the final answer's status, once its header block has ended
  std::string body;
  std::string cut;  // why a callback stopped the transfer
};

bool Success(long status) { return status >= 200 && status <= 299; }

size_t OnHeaderLine(char* data, size_t size, size_t count, void* user) {
  Exchange& x = *static_cast<Exchange*>(user);
  const size_t bytes = size * count;
  x.headerBytes += bytes;
  if (x.headerBytes > HttpClient::MAX_HEADER_BYTES) {
    x.cut = "headers above " + std::to_string(HttpClient::MAX_HEADER_BYTES) + " bytes";
    return 0;
  }
  const bool blockEnds = (bytes == 2 && data[0] == '\r' && data[1] == '\n') || (bytes == 1 && data[0] == '\n');
  if (!blockEnds) return bytes;
  long status = 0;
  C().easy_getinfo(x.easy, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200) return bytes;  // an interim answer; the real one follows
  x.status = status;
  // A refused answer's body is never read.
  return Success(status) ? bytes : 0;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  Exchange& x = *static_cast<Exchange*>(user);
  const size_t bytes = size * count;
  if (x.body.size() + bytes > HttpClient::MAX_BODY_BYTES) {
    x.cut = "body above " + std::to_string(HttpClient::MAX_BODY_BYTES) + " bytes";
    return 0;
  }
  x.body.append(data, bytes);
  return bytes;
}

// Adds the configured authority to the store the library has already filled with the system's.
CURLcode AddAuthority(CURL*, void* sslContext, void* caFile) {
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  const auto* path = static_cast<const std::string*>(caFile);
  return X509_STORE_load_locations(store, path->c_str(), nullptr) == 1 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

// base is "scheme://host[:port]", already checked by HttpClient.
bool IsLoopback(const std::string& base) {
  std::string host = base.substr(base.find("://") + 3);
  if (host.front() == '[') return host.rfind("[::1]", 0) == 0;
  host = host.substr(0, host.find(':'));
  in_addr address{};
  return host == "localhost" || (inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127);
}

void Register(CURLM* multi) {
  std::lock_guard lock(R().mutex);
  R().multis.push_back(multi);
}
void Unregister(CURLM* multi) {
  std::lock_guard lock(R().mutex);
  std::erase(R().multis, multi);
}

std::unique_ptr<curl_slist, ListDeleter> HeaderList(const HttpHeaders& headers) {
  std::unique_ptr<curl_slist, ListDeleter> list;
  auto append = [&list](const std::string& line) {
    if (curl_slist* grown = C().slist_append(list.get(), line.c_str())) {
      (void)list.release();
      list.reset(grown);
    }
  };
  // "Name;" is how the library sends a header with an empty value; "Accept:" drops its default one.
  for (const auto& [name, value] : headers) append(value.empty() ? name + ";" : name + ": " + value);
  append("Accept:");
  return list;
}

void Configure(CURL* e, const std::string& base, const std::string& url, curl_slist* headers, long budgetMs,
               const HttpTransfer::Limits& limits, Exchange& x, char* errorText) {
  C().easy_setopt(e, CURLOPT_URL, url.c_str());
  C().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  C().easy_setopt(e, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  C().easy_setopt(e, CURLOPT_HTTPHEADER, headers);
  C().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  C().easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
  C().easy_setopt(e, CURLOPT_TIMEOUT_MS, budgetMs);
  C().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, budgetMs);
  C().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(HttpClient::MAX_BODY_BYTES));
  C().easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeaderLine);
  C().easy_setopt(e, CURLOPT_HEADERDATA, &x);
  C().easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
  C().easy_setopt(e, CURLOPT_WRITEDATA, &x);
  C().easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
  C().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // A name lookup still running at the deadline is left to finish on its own instead of being waited for.
  C().easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
  // The proxy's own answer to a tunnel request is not the server's and is not counted as one.
  C().easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // http_proxy, https_proxy, all_proxy and no_proxy apply as the library reads them, but never to this
  // machine's own addresses, which no proxy can reach on the player's behalf.
  if (IsLoopback(base)) C().easy_setopt(e, CURLOPT_PROXY, "");
  if (!limits.caFile.empty()) {
    C().easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, AddAuthority);
    C().easy_setopt(e, CURLOPT_SSL_CTX_DATA, &limits.caFile);
  }
}

enum class Ending { kFinished, kLate, kAborted };

// Runs the one transfer of multi until it ends, the deadline passes or AbortAll wakes it.
Ending Drive(CURLM* multi, std::chrono::steady_clock::time_point deadline, CURLcode* code) {
  Register(multi);
  Ending ending = Ending::kAborted;
  while (!R().aborted) {
    int running = 0;
    C().multi_perform(multi, &running);
    int left = 0;
    bool finished = false;
    while (CURLMsg* message = C().multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      *code = message->data.result;
      finished = true;
    }
    if (finished) {
      ending = Ending::kFinished;
      break;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      ending = Ending::kLate;
      break;
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
    C().multi_poll(multi, nullptr, 0, static_cast<int>(std::min<int64_t>(wait, 1000)), nullptr);
  }
  Unregister(multi);
  return ending;
}

// The result of a finished transfer: the callbacks' cuts first, then a refused status, then the library's
// own failures.
HttpResult Conclude(Exchange& x, CURLcode code, const char* errorText, const std::string& late) {
  HttpResult result;
  if (code == CURLE_FILESIZE_EXCEEDED) x.cut = "body above " + std::to_string(HttpClient::MAX_BODY_BYTES) + " bytes";
  // The library holds at most CURL_MAX_HTTP_HEADER bytes of one unfinished line, more than the whole cap,
  // and reports a longer one as out of memory.
  if (code == CURLE_OUT_OF_MEMORY && x.status == 0)
    x.cut = "headers above " + std::to_string(HttpClient::MAX_HEADER_BYTES) + " bytes";
  if (!x.cut.empty()) {
    result.error = x.cut;
  } else if (x.status != 0 && !Success(x.status)) {
    result.status = static_cast<int>(x.status);
    result.error = "HTTP status " + std::to_string(x.status);
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    result.error = late + " (" + errorText + ")";
  } else if (code != CURLE_OK) {
    result.error = errorText[0] ? errorText : C().easy_strerror(code);
  } else if (!Success(x.status)) {
    result.error = "no HTTP answer";
  } else {
    result.status = static_cast<int>(x.status);
    result.ok = true;
    result.body = std::move(x.body);
  }
  return result;
}

}  // namespace

void HttpTransfer::GlobalInit() { OPENSSL_init_ssl(0, nullptr); }

HttpResult HttpTransfer::Run(const std::string& base, const std::string& pathAndQuery, const HttpHeaders& headers,
                             const Limits& limits) {
  HttpResult result;
  if (!LoadCurl(&result.error)) return result;
  std::unique_ptr<CURL, EasyDeleter> easy(C().easy_init());
  std::unique_ptr<CURLM, MultiDeleter> multi(C().multi_init());
  const auto sent = HeaderList(headers);
  if (!easy || !multi) {
    result.error = "cannot make a transfer for " + base;
    return result;
  }
  Exchange x;
  x.easy = easy.get();
  char errorText[CURL_ERROR_SIZE] = {};
  const auto budgetMs = std::max<long>(1, static_cast<long>(limits.timeoutSeconds * 1000));
  const std::string late = "no whole answer within " + std::to_string(budgetMs) + " ms";
  Configure(easy.get(), base, base + pathAndQuery, sent.get(), budgetMs, limits, x, errorText);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMs);
  C().multi_add_handle(multi.get(), easy.get());
  CURLcode code = CURLE_OK;
  const Ending ending = Drive(multi.get(), deadline, &code);
  C().multi_remove_handle(multi.get(), easy.get());
  switch (ending) {
    case Ending::kAborted:
      result.error = "the game is closing";
      return result;
    case Ending::kLate:
      result.error = late;
      return result;
    case Ending::kFinished:
      break;
  }
  return Conclude(x, code, errorText, late);
}

void HttpTransfer::AbortAll() {
  std::lock_guard lock(R().mutex);
  R().aborted = true;
  // A registered transfer means the library is loaded.
  for (CURLM* multi : R().multis) C().multi_wakeup(multi);
}

}  // namespace engine::net
