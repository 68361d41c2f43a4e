/*
 * Keeps each shared text in one process-wide list, traces it, then passes it to the single
 * installed handler if there is one.
 */
#include "platform/services/ShareSheet.h"

#include "platform/core/Trace.h"

namespace engine {
namespace {
struct State {
  std::function<void(const std::string&)> handler;
  std::vector<std::string> shared;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void ShareSheet::ShareText(const std::string& text) {
  S().shared.push_back(text);
  Trace::Event("share", {{"text", text}});
  if (S().handler) S().handler(text);
}

void ShareSheet::SetHandler(std::function<void(const std::string& text)> handler) { S().handler = std::move(handler); }
const std::vector<std::string>& ShareSheet::sharedTexts() { return S().shared; }
// Clears the record only; an installed handler stays in place.
void ShareSheet::ResetForTests() { S().shared.clear(); }

}  // namespace engine
