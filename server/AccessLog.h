// One line per request, written whole under a mutex (stderr or a file opened for appending):
//
//   2025-03-01T12:00:00.123Z 127.0.0.1 GET /verifyCoupon coupon=#3f9a1c2b 200 58 0.214ms "zinkpow" success
//
// time (UTC, ms), client address, method, path, query (a coupon code only as its tag), status,
// body bytes, time spent in the server, User-Agent, outcome ("-" when there is none). Text that came
// from the client is escaped so that a request cannot forge or split lines.
//
// Lines are gathered in memory and written by a background thread at least every 50 ms (and when
// 64 KiB are waiting, and at the end): one write per request was a fifth of the server's time under
// load. A crash can lose the last 50 ms of lines; a stop by signal loses none.
#pragma once
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace zorblast::server {

class AccessLog {
 public:
  AccessLog();  // stderr
  ~AccessLog();
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  // Appends to `path` from now on; false (with *error) when it cannot be opened.
  bool OpenFile(const std::string& path, std::string* error);
  // Opens the file's path again, for a rotation that moved the file away; the old file stays in use
  // when the path cannot be opened. True without a file (stderr).
  bool Reopen(std::string* error);
  void Write(const std::string& line);
  // Writes out what is waiting now.
  void Flush();

  // Printable ASCII kept, anything else (spaces, quotes, backslashes, controls, bytes >= 0x7f) as \xNN.
  static std::string Escape(const std::string& text);

 private:
  void FlushLoop();
  void WriteOut(std::string& pending);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::string pending_;
  bool stopping_ = false;
  std::mutex fileMutex_;  // the file, and the order of writes
  FILE* file_ = nullptr;
  std::string path_;
  std::thread flusher_;
};

}  // namespace zorblast::server
