/*
 * Request threads append lines to a shared buffer, and a background thread swaps that buffer out
 * and writes it to the file, or to stderr while no file is open. The disk write runs after the
 * buffer lock is released, so Write does not wait for it. Flush does the same hand-over on the
 * calling thread.
 */
#include "AccessLog.h"

#include <cerrno>
#include <chrono>
#include <cstring>

namespace zorblast::server {

namespace {
constexpr size_t kFlushBytes = 64 * 1024;
}

// flusher_ is the last member declared, so the mutexes, the buffer and the flag exist before the
// thread uses them.
AccessLog::AccessLog() : flusher_([this] { FlushLoop(); }) {}

AccessLog::~AccessLog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  flusher_.join();
  // Lines added during the thread's last write are still waiting after the join.
  Flush();
  if (file_) std::fclose(file_);
}

void AccessLog::FlushLoop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_ || pending_.size() >= kFlushBytes; });
    if (pending_.empty()) continue;
    std::string batch;
    batch.swap(pending_);
    // The file lock is taken before the buffer lock is let go, so batches reach the file in order.
    std::lock_guard file(fileMutex_);
    lock.unlock();
    WriteOut(batch);
    lock.lock();
  }
}

void AccessLog::WriteOut(std::string& batch) {
  FILE* out = file_ ? file_ : stderr;
  std::fwrite(batch.data(), 1, batch.size(), out);
  std::fflush(out);
}

void AccessLog::Flush() {
  std::unique_lock lock(mutex_);
  std::string batch;
  batch.swap(pending_);
  std::lock_guard file(fileMutex_);
  lock.unlock();
  if (!batch.empty()) WriteOut(batch);
}

bool AccessLog::OpenFile(const std::string& path, std::string* error) {
  FILE* f = std::fopen(path.c_str(), "a");
  if (!f) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  // Waiting lines go to the old file before the switch.
  Flush();
  std::lock_guard lock(fileMutex_);
  if (file_) std::fclose(file_);
  file_ = f;
  path_ = path;
  return true;
}

bool AccessLog::Reopen(std::string* error) {
  std::string path;
  {
    std::lock_guard lock(fileMutex_);
    // The path is copied out because OpenFile locks fileMutex_ itself, and a std::mutex cannot be
    // locked twice by one thread.
    path = path_;
  }
  return path.empty() || OpenFile(path, error);
}

void AccessLog::Write(const std::string& line) {
  bool full;
  {
    std::lock_guard lock(mutex_);
    pending_ += line;
    pending_ += '\n';
    full = pending_.size() >= kFlushBytes;
  }
  if (full) wake_.notify_one();
}

std::string AccessLog::Escape(const std::string& text) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c > 0x20 && c < 0x7f && c != '"' && c != '\\') {
      out += char(c);
    } else {
      out += "\\x";
      // A newline, 0x0a, gives hex[0] and hex[10], written as \x0a.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace zorblast::server
