/*
 * Keeps one JSON document in memory and answers typed lookups by dotted path. A successful load
 * replaces the document whole, so overrides must come after it or they are lost. The getters share
 * one path walk and return the caller's fallback when the path is missing or the value has another
 * type. Nothing here locks, so a write must not overlap a read on another thread.
 */
#include "platform/services/Settings.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/core/JsonFault.h"
#include "platform/services/Application.h"

namespace engine {
namespace {
nlohmann::json& Doc() {
  static nlohmann::json d = nlohmann::json::object();
  return d;
}
// For "server.baseUrl" the first dot is at 6, so the walk enters "server", restarts at 7 and
// returns "baseUrl". The pointer aims into the document; don't keep it across a load or an
// override.
const nlohmann::json* At(const std::string& key) {
  const nlohmann::json* cur = &Doc();
  size_t start = 0;
  while (start <= key.size()) {
    const size_t dot = key.find('.', start);
    const std::string part = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (!cur->is_object() || !cur->contains(part)) return nullptr;
    cur = &(*cur)[part];
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return cur;
}
}  // namespace

void Settings::Load() {
  const std::string path = Application::dataPath() + "/settings.json";
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "zorblast: no settings file at %s; using built-in defaults\n", path.c_str());
    return;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  LoadFromText(ss.str());
}

void Settings::LoadFromText(const std::string& json) {
  auto parsed = nlohmann::json::parse(json, nullptr, false);
  if (parsed.is_discarded()) {
    std::fprintf(stderr, "zorblast: the settings file is not valid JSON %s; using built-in defaults\n",
                 JsonFault(json).c_str());
    return;
  }
  if (!parsed.is_object()) {
    std::fprintf(stderr, "zorblast: the settings file is not a JSON object; using built-in defaults\n");
    return;
  }
  Doc() = std::move(parsed);
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) {
  const auto* v = At(key);
  return v && v->is_string() ? v->get<std::string>() : fallback;
}
// A value written as 3.0 is a float and yields the fallback here, while GetDouble also accepts
// integers.
int64_t Settings::GetInt(const std::string& key, int64_t fallback) {
  const auto* v = At(key);
  return v && v->is_number_integer() ? v->get<int64_t>() : fallback;
}
double Settings::GetDouble(const std::string& key, double fallback) {
  const auto* v = At(key);
  return v && v->is_number() ? v->get<double>() : fallback;
}
bool Settings::GetBool(const std::string& key, bool fallback) {
  const auto* v = At(key);
  return v && v->is_boolean() ? v->get<bool>() : fallback;
}

void Settings::Override(const std::string& key, nlohmann::json value) {
  nlohmann::json* cur = &Doc();
  size_t start = 0;
  while (true) {
    const size_t dot = key.find('.', start);
    const std::string part = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // A missing step arrives as null, and it or a scalar in the way becomes an object, dropping
    // the old value.
    if (!cur->is_object()) *cur = nlohmann::json::object();
    if (dot == std::string::npos) {
      (*cur)[part] = std::move(value);
      return;
    }
    cur = &(*cur)[part];
    start = dot + 1;
  }
}

const nlohmann::json& Settings::document() { return Doc(); }

}  // namespace engine
