/*
 * Writes events as JSON lines to a file, a listener or both, and gathers a state dump from
 * registered callbacks. Event stamps each line from the Time clocks, merges in the caller's fields
 * and hands the same object to the listener before the file. The dump shares no state with the
 * trace: Collect calls the providers in section name order, and WriteFile saves the result.
 */
#include "platform/core/Trace.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "platform/core/Time.h"

namespace engine {
namespace {
FILE* g_file = nullptr;
void (*g_listener)(const nlohmann::json&) = nullptr;
double Round4(double v) { return std::round(v * 10000.0) / 10000.0; }
// A function-local static is built on first use, so registering during static initialization finds
// the map ready.
std::map<std::string, StateDump::Provider>& Providers() {
  static std::map<std::string, StateDump::Provider> p;
  return p;
}
}  // namespace

bool Trace::Open(const std::string& path, std::string* error) {
  Close();
  g_file = std::fopen(path.c_str(), "w");
  if (!g_file && error) *error = "cannot write the trace file " + path;
  return g_file != nullptr;
}

void Trace::Close() {
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
}

void Trace::SetListener(void (*listener)(const nlohmann::json&)) { g_listener = listener; }

void Trace::Event(std::string_view name, const nlohmann::json& fields) {
  if (!g_file && !g_listener) return;
  nlohmann::json line = nlohmann::json::object();
  line["event"] = name;
  line["t"] = Round4(Time::timeAsDouble());
  line["rt"] = Round4(Time::realtimeSinceStartupAsDouble());
  line["frame"] = Time::frameCount();
  // Merged after the stamps, so a field named "t" or "frame" replaces the stamp.
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  if (g_listener) g_listener(line);
  if (g_file) {
    const std::string text = line.dump() + "\n";
    std::fwrite(text.data(), 1, text.size(), g_file);
    // Passes the line to the system at once, so a later crash does not lose it.
    std::fflush(g_file);
  }
}

void StateDump::Register(std::string section, Provider provider) { Providers()[std::move(section)] = provider; }
void StateDump::Unregister(const std::string& section) { Providers().erase(section); }

nlohmann::json StateDump::Collect() {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [name, provider] : Providers()) out[name] = provider();
  return out;
}

bool StateDump::WriteFile(const std::string& path, std::string* error) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    if (error) *error = "cannot write the state dump " + path;
    return false;
  }
  const std::string text = Collect().dump(2) + "\n";
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  std::fclose(f);
  if (!ok && error) *error = "short write to " + path;
  return ok;
}

}  // namespace engine
