#include "platform/core/Debug.h"

#include <cstdio>

namespace engine {
namespace {
bool g_enabled = true;
void Write(const char* level, std::string_view message) {
  std::fprintf(stderr, "zorblast %s: %.*s\n", level, static_cast<int>(message.size()), message.data());
}
}  // namespace

void Debug::Log(std::string_view message) {
  if (g_enabled) Write("log", message);
}
void Debug::LogWarning(std::string_view message) {
  if (g_enabled) Write("warning", message);
}
// Errors say what is broken; the switch only quiets development chatter.
void Debug::LogError(std::string_view message) { Write("error", message); }
void Debug::SetLogEnabled(bool enabled) { g_enabled = enabled; }
bool Debug::IsLogEnabled() { return g_enabled; }

}  // namespace engine
