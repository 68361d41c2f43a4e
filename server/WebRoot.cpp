#include "WebRoot.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "ContentEncoding.h"
#include "FileHandle.h"
#include "MediaType.h"
#include "WebPath.h"

namespace zorblast::server {

namespace {

constexpr const char* kImmutable = "public, max-age=31536000, immutable";
constexpr const char* kRevalidate = "no-cache";

// O_NONBLOCK: a FIFO put in the folder must not hold the thread in open(); only regular files pass fstat.
FileHandle OpenBeneath(int root, const std::string& relative) {
  open_how how{};
  how.flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  for (;;) {
    const long fd = syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how);
    if (fd >= 0) return FileHandle(int(fd));
    if (errno != EINTR) return {};
  }
}

struct Opened {
  FileHandle file;
  struct stat info {};
};

std::optional<Opened> OpenRegular(int root, const std::string& relative) {
  Opened opened{OpenBeneath(root, relative)};
  if (!opened.file || fstat(opened.file.get(), &opened.info) != 0 || !S_ISREG(opened.info.st_mode) ||
      uint64_t(opened.info.st_size) > WebRoot::kMaxFileBytes)
    return std::nullopt;
  return opened;
}

int64_t Nanoseconds(const struct timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

std::string HttpDate(time_t seconds) {
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[40];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return text;
}

std::optional<time_t> ParseHttpDate(std::string_view text) {
  if (text.empty() || text.size() > 40) return std::nullopt;
  const std::string copy(text);
  std::tm tm{};
  const char* end = strptime(copy.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
  if (!end || *end != '\0') return std::nullopt;
  return timegm(&tm);
}

// If-None-Match: a list of entity tags or "*"; weak comparison (the quoted part alone), as GET and
// HEAD allow.
bool MatchesAny(std::string_view header, const std::string& opaque) {
  for (size_t start = 0; start < header.size();) {
    size_t end = header.find(',', start);
    if (end == std::string_view::npos) end = header.size();
    std::string_view tag = header.substr(start, end - start);
    const auto first = tag.find_first_not_of(" \t");
    tag = first == std::string_view::npos ? std::string_view{} : tag.substr(first, tag.find_last_not_of(" \t") - first + 1);
    if (tag.substr(0, 2) == "W/") tag.remove_prefix(2);
    if (tag == "*" || tag == opaque) return true;
    start = end + 1;
  }
  return false;
}

// The client's copy is current: If-Modified-Since counts only without If-None-Match, whose tags
// are the finer check.
bool Unchanged(const HttpService::Request& request, const std::string& opaque, time_t modified) {
  if (!request.ifNoneMatch.empty()) return MatchesAny(request.ifNoneMatch, opaque);
  const auto since = ParseHttpDate(request.ifModifiedSince);
  return since && modified <= *since;
}

// The whole file, or nothing when it changed size while read.
std::optional<std::string> ReadAll(int fd, uint64_t size) {
  std::string bytes(size, '\0');
  for (uint64_t done = 0; done < size;) {
    const ssize_t n = pread(fd, bytes.data() + done, size - done, off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    done += uint64_t(n);
  }
  return bytes;
}

HttpService::Answer Refusal(int status, std::string body, const char* outcome) {
  HttpService::Answer answer;
  answer.status = status;
  answer.body = std::move(body);
  answer.outcome = outcome;
  return answer;
}

void AddIsolation(HttpService::Answer& answer) {
  // Worker threads share memory only in a cross-origin isolated page; same-origin resources need
  // nothing more, and nothing of ours is meant to be embedded elsewhere.
  answer.headers.emplace_back("Cross-Origin-Opener-Policy", "same-origin");
  answer.headers.emplace_back("Cross-Origin-Embedder-Policy", "require-corp");
  answer.headers.emplace_back("Cross-Origin-Resource-Policy", "same-origin");
  answer.headers.emplace_back("X-Content-Type-Options", "nosniff");
}

}  // namespace

bool IsHashedName(std::string_view fileName) {
  size_t digits = 0;
  bool allHex = true;
  for (size_t i = 0; i <= fileName.size(); ++i) {
    const char c = i < fileName.size() ? fileName[i] : '.';
    if (c == '.' || c == '-' || c == '_') {
      if (allHex && digits >= 8) return true;
      digits = 0;
      allHex = true;
    } else {
      allHex = allHex && std::isxdigit(static_cast<unsigned char>(c));
      ++digits;
    }
  }
  return false;
}

std::unique_ptr<WebRoot> WebRoot::Open(const std::string& dir, std::string* error) {
  const FileHandle root(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root) {
    *error = "cannot serve the folder " + dir + ": " + std::strerror(errno);
    return nullptr;
  }
  // Absolute, since the folder is opened again for each request.
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
  return std::unique_ptr<WebRoot>(new WebRoot(ec ? dir : absolute.string()));
}

const char* WebRoot::Encode(int root, const std::string& relative, const struct stat& info, const std::string& version,
                            const HttpService::Request& request, HttpService::Answer& answer) {
  const auto accepted = AcceptedEncodings(request.acceptEncoding);
  for (const ContentEncoding e : accepted) {
    auto copy = OpenRegular(root, relative + SuffixOf(e));
    if (copy && Nanoseconds(copy->info.st_mtim) >= Nanoseconds(info.st_mtim)) {
      answer.file = std::move(copy->file);
      answer.length = uint64_t(copy->info.st_size);
      return TokenOf(e);
    }
  }
  const uint64_t size = uint64_t(info.st_size);
  if (accepted.empty() || size > kMaxCompressedSource) return nullptr;
  const ContentEncoding e = accepted.front();
  const std::string key = relative + '\n' + version + '\n' + TokenOf(e);
  auto bytes = cache_.Find(key);
  if (!bytes) {
    if (auto plain = ReadAll(answer.file.get(), size))
      if (auto packed = Compress(e, *plain)) bytes = std::make_shared<const std::string>(std::move(*packed));
    cache_.Put(key, bytes);
  }
  // A file that does not shrink (a tiny one) goes as it is.
  if (!bytes || bytes->size() >= size) return nullptr;
  answer.file = FileHandle();
  answer.shared = std::move(bytes);
  answer.length = answer.shared->size();
  return TokenOf(e);
}

HttpService::Answer WebRoot::Serve(const HttpService::Request& request) {
  const bool head = request.method == "HEAD";
  HttpService::Answer answer;
  if (!head && request.method != "GET") {
    answer = Refusal(405, R"({"error":"method_not_allowed"})", "method_not_allowed");
    answer.headers.emplace_back("Allow", "GET, HEAD");
    AddIsolation(answer);
    return answer;
  }
  const auto relative = WebPathOf(request.path());
  const FileHandle root(::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::optional<Opened> file;
  if (relative && root) file = OpenRegular(root.get(), *relative);
  if (!file) {
    answer = Refusal(404, R"({"error":"not_found"})", "-");
    AddIsolation(answer);
    return answer;
  }

  const std::string name = relative->substr(relative->rfind('/') + 1);
  const MediaType media = MediaTypeOf(name);
  const uint64_t size = uint64_t(file->info.st_size);
  char text[48];
  std::snprintf(text, sizeof text, "%llx-%llx", static_cast<unsigned long long>(size),
                static_cast<unsigned long long>(Nanoseconds(file->info.st_mtim)));
  const std::string version = text;

  answer.external = true;
  answer.file = std::move(file->file);
  answer.length = size;
  const char* encoding = media.compressible ? Encode(root.get(), *relative, file->info, version, request, answer) : nullptr;
  // A compressed copy is weak: its bytes depend on who compressed it (the build or this server), only
  // its content is the file's.
  const std::string opaque = std::string("\"") + version + (encoding ? std::string("-") + encoding : "") + "\"";
  const std::string etag = encoding ? "W/" + opaque : opaque;

  answer.contentType = media.contentType;
  answer.outcome = "file";
  answer.publicPath = true;
  answer.headers.emplace_back("ETag", etag);
  answer.headers.emplace_back("Last-Modified", HttpDate(file->info.st_mtim.tv_sec));
  answer.headers.emplace_back("Cache-Control", IsHashedName(name) ? kImmutable : kRevalidate);
  if (media.compressible) answer.headers.emplace_back("Vary", "Accept-Encoding");
  AddIsolation(answer);

  if (Unchanged(request, opaque, file->info.st_mtim.tv_sec)) {
    answer.status = 304;
    answer.outcome = "not_modified";
    answer.contentType.clear();
    answer.external = false;
    answer.file = FileHandle();
    answer.shared.reset();
    answer.length = 0;
    return answer;
  }
  if (encoding) answer.headers.emplace_back("Content-Encoding", encoding);
  if (head) {
    answer.headOnly = true;
    answer.file = FileHandle();
    answer.shared.reset();
  }
  return answer;
}

}  // namespace zorblast::server
