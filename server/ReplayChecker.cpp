#include "ReplayChecker.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

namespace zorblast::server {
namespace {

using Clock = std::chrono::steady_clock;

// A check's own folder under the scratch folder, removed with everything in it when the check ends.
struct CheckFolder {
  std::filesystem::path path;
  explicit CheckFolder(const std::string& scratch) {
    std::string pattern = (std::filesystem::path(scratch) / "zorblast-check-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~CheckFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

struct Fd {
  int fd = -1;
  ~Fd() { Close(); }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

bool WriteWhole(const std::string& path, const std::string& bytes) {
  Fd out{::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
  if (out.fd < 0) return false;
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(out.fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// In the child between fork and exec only async-signal-safe calls are allowed: everything it needs
// is prepared before the fork.
[[noreturn]] void BecomeWorker(const ReplayLimits& limits, int out, int err, char* const* argv, char* const* envp) {
  setpgid(0, 0);  // its own group, so that anything it starts dies with it
  const int devNull = ::open("/dev/null", O_RDONLY);
  if (devNull < 0 || dup2(devNull, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
  syscall(SYS_close_range, 3u, ~0u, 0u);
  const auto limit = [](int resource, rlim_t value) {
    const rlimit r{value, value};
    return setrlimit(resource, &r) == 0;
  };
  if (!limit(RLIMIT_CPU, rlim_t(limits.cpuSeconds)) || !limit(RLIMIT_AS, rlim_t(limits.addressSpaceBytes)) ||
      !limit(RLIMIT_FSIZE, rlim_t(limits.fileBytes)) || !limit(RLIMIT_CORE, 0))
    _exit(126);
  execve(argv[0], argv, envp);
  _exit(127);
}

// The first line of text, cut to a length a log line can hold and made of printable ASCII only.
std::string FirstLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c == '\n' || line.size() >= 200) break;
    line += (c >= 0x20 && c < 0x7f) ? c : '?';
  }
  return line;
}

bool IsHex(const std::string& text) {
  if (text.empty() || text.size() > 128) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// The replayer's one line of JSON; false when any field is missing or of the wrong kind.
bool ReadAnswer(const std::string& out, ReplayVerdict& verdict, bool& match) {
  const auto json = nlohmann::json::parse(out.substr(0, out.find('\n')), nullptr, false);
  if (!json.is_object()) return false;
  const auto whole = [&json](const char* key, int64_t& into) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number_integer()) return false;
    into = it->get<int64_t>();
    return true;
  };
  const auto version = json.find("data_version");
  const auto matched = json.find("match");
  if (!whole("score", verdict.score) || !whole("claimed", verdict.claimed) || !whole("frames", verdict.frames) ||
      !whole("format", verdict.format) || version == json.end() || !version->is_string() || matched == json.end() ||
      !matched->is_boolean())
    return false;
  // A seed may use all 64 bits.
  const auto s = json.find("seed");
  if (s == json.end() || !s->is_number_integer()) return false;
  verdict.seed = s->is_number_unsigned() ? s->get<uint64_t>() : uint64_t(s->get<int64_t>());
  verdict.dataVersion = version->get<std::string>();
  match = matched->get<bool>();
  return IsHex(verdict.dataVersion) && verdict.score >= 0;
}

}  // namespace

ReplayVerdict ReplayChecker::Check(const std::string& replay) const {
  ReplayVerdict verdict;
  const auto fail = [&verdict](std::string why) {
    verdict.outcome = ReplayVerdict::Outcome::Failed;
    verdict.reason = std::move(why);
    return verdict;
  };
  CheckFolder folder(limits_.scratch);
  if (folder.path.empty()) return fail("cannot make a folder under " + limits_.scratch);
  const std::string file = (folder.path / "replay").string();
  const std::string data = (folder.path / "data").string();
  std::error_code ec;
  if (!WriteWhole(file, replay) || !std::filesystem::create_directory(data, ec))
    return fail("cannot write the replay under " + folder.path.string());

  std::vector<std::string> args = {limits_.replayer, "--headless", "--replay", file, "--data-dir", data};
  std::vector<std::string> env = {"HOME=" + data, "LANG=C", "PATH=/usr/bin:/bin"};
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0) return fail("no pipe");
  Fd outRead{outPipe[0]}, outWrite{outPipe[1]};
  if (pipe2(errPipe, O_CLOEXEC) != 0) return fail("no pipe");
  Fd errRead{errPipe[0]}, errWrite{errPipe[1]};

  const pid_t pid = fork();
  if (pid < 0) return fail("cannot start a worker");
  if (pid == 0) BecomeWorker(limits_, outWrite.fd, errWrite.fd, argv.data(), envp.data());
  setpgid(pid, pid);  // also from this side, so the group exists before the first kill
  outWrite.Close();
  errWrite.Close();
  Fd exited{int(syscall(SYS_pidfd_open, pid, 0))};

  std::string out, err;
  std::string trouble;
  const auto deadline = Clock::now() + std::chrono::milliseconds(limits_.wallMilliseconds);
  bool ended = false;
  while (!ended || outRead.fd >= 0 || errRead.fd >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      trouble = "killed at the wall deadline of " + std::to_string(limits_.wallMilliseconds) + " ms";
      break;
    }
    pollfd fds[3] = {{outRead.fd, POLLIN, 0}, {errRead.fd, POLLIN, 0}, {ended ? -1 : exited.fd, POLLIN, 0}};
    // Once the worker is gone only what it left in the pipes is read: something it started may
    // hold them open, and is not waited for.
    const int ready = poll(fds, 3, ended ? 0 : int(left));
    if (ready < 0) {
      if (errno == EINTR) continue;
      trouble = "cannot wait for the worker";
      break;
    }
    if (ready == 0 && ended) break;
    if (fds[2].revents) ended = true;
    for (int i = 0; i < 2; ++i) {
      if (!fds[i].revents) continue;
      Fd& fd = i == 0 ? outRead : errRead;
      std::string& into = i == 0 ? out : err;
      char buffer[4096];
      const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
      if (n <= 0) {
        fd.Close();
        continue;
      }
      into.append(buffer, size_t(n));
      if (into.size() > limits_.maxOutputBytes)
        trouble = std::string("killed for printing over ") + std::to_string(limits_.maxOutputBytes) + " bytes on " +
                  (i == 0 ? "stdout" : "stderr");
    }
    if (!trouble.empty()) break;
    // Without a pidfd (an old kernel) the end of both pipes is the end of the worker.
    if (exited.fd < 0 && outRead.fd < 0 && errRead.fd < 0) ended = true;
  }
  // The worker's group goes whatever happened, so nothing it started outlives the check.
  kill(-pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!trouble.empty()) return fail(trouble);
  if (WIFSIGNALED(status)) return fail("ended by signal " + std::to_string(WTERMSIG(status)));
  const int code = WEXITSTATUS(status);
  if (code == 1) {
    verdict.outcome = ReplayVerdict::Outcome::Invalid;
    verdict.reason = FirstLine(err);
    if (verdict.reason.empty()) verdict.reason = "refused by the replayer";
    return verdict;
  }
  if (code != 0 && code != 3) return fail("exit status " + std::to_string(code) + ": " + FirstLine(err));
  bool match = false;
  if (!ReadAnswer(out, verdict, match)) return fail("no valid answer on stdout: " + FirstLine(out));
  // The exit status, the flag and the two scores must tell one story.
  const bool same = verdict.score == verdict.claimed;
  if (match != same || (code == 0) != same) return fail("the answer contradicts itself: " + FirstLine(out));
  verdict.outcome = same ? ReplayVerdict::Outcome::Match : ReplayVerdict::Outcome::Mismatch;
  return verdict;
}

}  // namespace zorblast::server
