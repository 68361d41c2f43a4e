/*
 * Carries out an intent by recording it in the log file, the trace and the started list, in that
 * order, and then passing it to the one installed handler, if there is one.
 */
#include "platform/services/IntentBridge.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/Trace.h"
#include "platform/services/Application.h"

namespace engine::android {
namespace {
struct State {
  std::function<void(const Intent&)> handler;
  std::vector<Intent> started;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

std::string Intent::extra(const std::string& name) const {
  for (const auto& [n, v] : extras_)
    if (n == name) return v;
  return "";
}

Activity& Activity::current() {
  static Activity a;
  return a;
}

void Activity::startActivity(const Intent& intent) {
  nlohmann::json extras = nlohmann::json::array();
  // Pairs in an array keep the order and any repeated names, which a JSON object would lose.
  for (const auto& [n, v] : intent.extras()) extras.push_back({n, v});
  const nlohmann::json line = {{"action", intent.action()}, {"extras", extras}, {"type", intent.type()}};
  // The temporary stream closes at the end of this statement, so the line is written out before
  // the handler runs.
  std::ofstream(logPath(), std::ios::app) << line.dump() << '\n';
  Trace::Event("intent", line);
  S().started.push_back(intent);
  if (S().handler) S().handler(intent);
}

void Activity::SetHandler(std::function<void(const Intent&)> handler) { S().handler = std::move(handler); }
const std::vector<Intent>& Activity::started() { return S().started; }
std::string Activity::logPath() { return Application::persistentDataPath() + "/intents.jsonl"; }
// The handler and the log file stay.
void Activity::ResetForTests() { S().started.clear(); }

}  // namespace engine::android
