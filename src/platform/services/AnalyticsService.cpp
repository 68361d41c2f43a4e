#include "platform/services/AnalyticsService.h"

#include <chrono>
#include <cmath>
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
bool AnalyticsService::IsInitialized() { return S().initialized; }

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
  std::ofstream out(path, std::ios::app);
  out << line.dump() << '\n';
  out.flush();
  if (!out) Debug::LogWarning("analytics: cannot append to " + path);
  Trace::Event("analytics", {{"name", name}, {"params", params}});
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
