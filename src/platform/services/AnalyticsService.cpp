#include "platform/services/AnalyticsService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/services/Application.h"
#include "platform/services/Settings.h"

namespace engine {
namespace {
struct State {
  bool initialized = false;
  std::optional<AnalyticsService::DependencyStatus> forced;
  bool writeFailing = false;  // the last append failed and was reported; quiet until one succeeds
};
State& S() {
  static State s;
  return s;
}

// The readiness workers, joined before the dispatcher they post to goes away: first touched after the
// dispatcher's own state, so destroyed before it at exit.
struct Workers {
  std::vector<std::thread> threads;
  void JoinAll() {
    for (auto& t : threads)
      if (t.joinable()) t.join();
    threads.clear();
  }
  ~Workers() { JoinAll(); }
};
Workers& W() {
  static Workers w;
  return w;
}

double Round(double v, double scale) { return std::round(v * scale) / scale; }

// Worker thread: the service can run when it can append to its log. Opening for append creates the file
// but never changes what is in it.
AnalyticsService::DependencyStatus CheckLogWritable(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream probe(path, std::ios::app);
  return probe.good() ? AnalyticsService::DependencyStatus::Available
                      : AnalyticsService::DependencyStatus::UnavailablePermission;
}

// Cuts a torn last line (an append cut short by a kill or a full disk) back to the last line break, so
// the next event starts a line of its own instead of gluing onto the fragment.
bool RepairTornTail(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  off_t pos = st.st_size;
  char last = '\n';
  if (pos == 0 || (::pread(fd, &last, 1, pos - 1) == 1 && last == '\n')) return true;
  char buf[4096];
  while (pos > 0) {
    const auto n = static_cast<size_t>(std::min<off_t>(pos, sizeof buf));
    pos -= static_cast<off_t>(n);
    if (::pread(fd, buf, n, pos) != static_cast<ssize_t>(n)) return false;
    for (size_t i = n; i-- > 0;)
      if (buf[i] == '\n') return ::ftruncate(fd, pos + static_cast<off_t>(i) + 1) == 0;
  }
  return ::ftruncate(fd, 0) == 0;
}

// Appends text with one write where the system allows; the error text, or empty on success.
std::string Append(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  std::string error;
  if (!RepairTornTail(fd)) error = std::strerror(errno);
  for (size_t done = 0; error.empty() && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) error = n < 0 ? std::strerror(errno) : "nothing was written";
    else done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
  return error;
}

nlohmann::json ToJson(const std::vector<AnalyticsService::Parameter>& parameters) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& p : parameters) {
    if (const auto* i = std::get_if<int64_t>(&p.value)) {
      out.push_back({{"name", p.name}, {"kind", "int"}, {"value", *i}});
    } else {
      out.push_back({{"name", p.name}, {"kind", "string"}, {"value", std::get<std::string>(p.value)}});
    }
  }
  return out;
}
}  // namespace

void AnalyticsService::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> callback) {
  // Everything the worker needs is read here, on the main thread; the worker only touches the file.
  const auto ticket = MainThreadDispatcher::Reserve(kReadinessLatencyFrames);
  std::optional<DependencyStatus> decided = S().forced;
  if (!decided && !Settings::GetBool("analytics.enabled", true)) decided = DependencyStatus::UnavailableDisabled;
  W().threads.emplace_back([ticket, decided, path = logPath(), callback = std::move(callback)]() mutable {
    const DependencyStatus status = decided ? *decided : CheckLogWritable(path);
    MainThreadDispatcher::Post(ticket, [status, callback = std::move(callback)] {
      if (callback) callback(status);
    });
  });
}

void AnalyticsService::Initialize() { S().initialized = true; }

void AnalyticsService::LogEvent(std::string_view name) { LogEvent(name, std::vector<Parameter>{}); }

void AnalyticsService::LogEvent(std::string_view name, std::string_view parameterName, int64_t value) {
  LogEvent(name, {Parameter::Int(std::string(parameterName), value)});
}

void AnalyticsService::LogEvent(std::string_view name, std::string_view parameterName, std::string value) {
  LogEvent(name, {Parameter::String(std::string(parameterName), std::move(value))});
}

void AnalyticsService::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
  if (!S().initialized) {
    Debug::LogWarning("analytics: event " + std::string(name) + " dropped: Initialize() has not run");
    return;
  }
  const nlohmann::json params = ToJson(parameters);
  const double wall =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  const nlohmann::json line = {{"name", name},
                               {"params", params},
                               {"time", Round(Time::timeAsDouble(), 1e4)},
                               {"rt", Round(Time::realtimeSinceStartupAsDouble(), 1e4)},
                               {"wall", Round(wall, 1e3)}};
  const std::string path = logPath();
  const std::string error = Append(path, line.dump() + '\n');
  if (!error.empty() && !S().writeFailing)
    Debug::LogWarning("analytics: cannot append to " + path + " (" + error +
                      "); events are dropped, without another warning, until a write succeeds");
  S().writeFailing = !error.empty();
  Trace::Event("analytics", {{"name", name}, {"params", params}});
}

std::vector<nlohmann::json> AnalyticsService::ReadLog() {
  std::vector<nlohmann::json> events;
  std::ifstream in(logPath());
  for (std::string line; std::getline(in, line);) {
    auto event = nlohmann::json::parse(line, nullptr, false);
    if (!event.is_discarded() && event.is_object()) events.push_back(std::move(event));
  }
  return events;
}

std::string AnalyticsService::logPath() { return Application::persistentDataPath() + "/analytics.jsonl"; }

const char* AnalyticsService::ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

void AnalyticsService::ForceDependencyStatus(std::optional<DependencyStatus> status) { S().forced = status; }

void AnalyticsService::ResetForTests() {
  W().JoinAll();
  S() = State{};
}

}  // namespace engine
