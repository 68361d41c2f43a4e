// The event trace of a run: one JSON object per line, flushed per line, stamped with game time "t" (the
// scaled engine clock) and real time "rt" (the simulated unscaled clock in headless runs).
#pragma once
#include <string>
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Trace {
 public:
  // Starts writing to path (truncates it). Returns false with a reason when the file cannot be opened.
  static bool Open(const std::string& path, std::string* error = nullptr);
  static void Close();
  // Writes {"event": name, "t": ..., "rt": ..., "frame": ..., fields...}; a no-op while closed.
  static void Event(std::string_view name, const nlohmann::json& fields = nlohmann::json::object());
  // Also hands every event to a listener (tests read the trace without a file).
  static void SetListener(void (*listener)(const nlohmann::json& line));
};

// Named sections of the state dump written at exit; each subsystem registers its own.
class StateDump {
 public:
  using Provider = std::function<nlohmann::json()>;
  static void Register(std::string section, Provider provider);
  static void Unregister(const std::string& section);
  static nlohmann::json Collect();
  static bool WriteFile(const std::string& path, std::string* error = nullptr);
};

}  // namespace engine
