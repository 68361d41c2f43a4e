// One line per request, written whole under a mutex (stderr or a file opened for appending):
//
//   2025-03-01T12:00:00.123Z 127.0.0.1 GET /verifyCoupon coupon=#3f9a1c2b 200 58 0.214ms "zinkpow" success
//
// time (UTC, ms), client address, method, path, query (a coupon code only as its tag), status,
// body bytes, time spent in the server, User-Agent, outcome ("-" when there is none). Text that came
// from the client is escaped so that a request cannot forge or split lines.
#pragma once
#include <cstdio>
#include <mutex>
#include <string>

namespace zorblast::server {

class AccessLog {
 public:
  AccessLog() = default;  // stderr
  ~AccessLog();
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  // Appends to `path` from now on; false (with *error) when it cannot be opened.
  bool OpenFile(const std::string& path, std::string* error);
  void Write(const std::string& line);

  // Printable ASCII kept, anything else (spaces, quotes, backslashes, controls, bytes >= 0x7f) as \xNN.
  static std::string Escape(const std::string& text);

 private:
  std::mutex mutex_;
  FILE* file_ = nullptr;
};

}  // namespace zorblast::server
