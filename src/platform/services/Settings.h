// Deployment settings (server address, advertising and games-service ids, store links) from the
// settings file installed with the game, with command-line overrides. Keys are dotted paths into the
// JSON document ("server.baseUrl").
#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Settings {
 public:
  // Loads settings.json from the game's data folder; a missing or broken file leaves every key at its
  // caller's default and says why once.
  static void Load();
  static void LoadFromText(const std::string& json);
  static std::string GetString(const std::string& key, const std::string& fallback = "");
  static int64_t GetInt(const std::string& key, int64_t fallback = 0);
  static double GetDouble(const std::string& key, double fallback = 0);
  static bool GetBool(const std::string& key, bool fallback = false);
  static void Override(const std::string& key, nlohmann::json value);
  static const nlohmann::json& document();
};

}  // namespace engine
