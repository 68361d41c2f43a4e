// The analytics service: named events with optional named parameters, appended as one JSON line each to
// analytics.jsonl in the persistent data folder:
//
//   {"name": ..., "params": [{"name": ..., "kind": "int"|"string", "value": ...}, ...],
//    "time": <game clock s>, "rt": <real clock s>, "wall": <unix s>}
//
// Each line goes out in one write; a torn last line (a write cut short by a kill or a full disk) is cut
// back before the next append, and a failed append is reported once as a warning until one succeeds.
//
// "wall" is the only field that differs between two runs of the same seed and input. Every logged event
// is also written to the run's trace as "analytics" with its name and params.
//
// Like a phone's SDK, the service must confirm that it can run before it is used: the readiness check
// answers from a worker thread, and the answer reaches the caller on the main thread through the
// main-thread dispatcher.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class AnalyticsService {
 public:
  enum class DependencyStatus {
    Available,
    // The deployment switched analytics off (setting "analytics.enabled": false).
    UnavailableDisabled,
    // The data folder cannot be written, so no event could be kept.
    UnavailablePermission,
    UnavailableOther,
  };

  struct Parameter {
    std::string name;
    std::variant<int64_t, std::string> value;

    static Parameter Int(std::string name, int64_t value) { return {std::move(name), value}; }
    static Parameter String(std::string name, std::string value) { return {std::move(name), std::move(value)}; }
    bool operator==(const Parameter&) const = default;
  };

  // Frames between the check and the delivery of its answer in deterministic runs.
  static constexpr int kReadinessLatencyFrames = 3;

  // Main thread. Checks on a worker thread what the service needs (a writable data folder) and calls
  // callback on the main thread, in the dispatch step of the frame kReadinessLatencyFrames from now
  // (deterministic mode) or of the first frame after the worker answered.
  static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> callback);

  // Main thread. Starts the default instance; events logged before this are dropped.
  static void Initialize();

  // Main thread. Appends one event line; dropped (with a warning) while not initialised.
  static void LogEvent(std::string_view name);
  static void LogEvent(std::string_view name, std::string_view parameterName, int64_t value);
  static void LogEvent(std::string_view name, std::string_view parameterName, std::string value);
  static void LogEvent(std::string_view name, const std::vector<Parameter>& parameters);

  // The file events are appended to.
  static std::string logPath();
  // The events in the log, in order; a line that does not parse (a torn line of a killed run) is skipped.
  static std::vector<nlohmann::json> ReadLog();
  // The enumerator's name ("Available", "UnavailableOther", ...), for log lines.
  static const char* ToString(DependencyStatus status);

  // Test hook: every later check answers status without looking at the device; nullopt undoes it.
  static void ForceDependencyStatus(std::optional<DependencyStatus> status);
  // Test fixtures: waits for running checks, then back to not initialised and not forced.
  static void ResetForTests();
};

}  // namespace engine
