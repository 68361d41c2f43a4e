// Development log lines on stderr. The loading scene switches log and warning lines off for players;
// error lines always print.
#pragma once
#include <string_view>

namespace engine {

class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void SetLogEnabled(bool enabled);
  static bool IsLogEnabled();
};

}  // namespace engine
