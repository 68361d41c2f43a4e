#include "AccessLog.h"

#include <cerrno>
#include <cstring>

namespace zorblast::server {

AccessLog::~AccessLog() {
  if (file_) std::fclose(file_);
}

bool AccessLog::OpenFile(const std::string& path, std::string* error) {
  FILE* f = std::fopen(path.c_str(), "a");
  if (!f) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  std::lock_guard lock(mutex_);
  if (file_) std::fclose(file_);
  file_ = f;
  return true;
}

void AccessLog::Write(const std::string& line) {
  std::lock_guard lock(mutex_);
  FILE* out = file_ ? file_ : stderr;
  std::fwrite(line.data(), 1, line.size(), out);
  std::fputc('\n', out);
  // Flushed per line so that a crash or a kill leaves every answered request in the log.
  std::fflush(out);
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
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace zorblast::server
