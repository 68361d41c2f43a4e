/*
 * Decides which wave pattern is in force. Start-up tries the profile's text, then the packed
 * resource, then a built-in literal, and stops at the first that is usable. A file-level helper
 * turns a text into a validated document or null, so null means that the next source is tried.
 * Later replacements pass through the same validation.
 */
#include "battle/GameCenter.h"

#include "battle/WavePattern.h"
#include "data/GameProperty.h"
#include "platform/core/Debug.h"
#include "platform/store/Resources.h"

namespace Kelvaran {
namespace {

// The pattern of a text, or null with the reason when it is not a valid pattern.
nlohmann::json Usable(const std::string& text, std::string* why) {
  // With exceptions switched off, a syntax error comes back as a discarded value instead of a
  // throw.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    *why = "not JSON";
    return nullptr;
  }
  const auto problems = WavePattern::Validate(j);
  if (!problems.empty()) {
    *why = WavePattern::Describe(problems);
    return nullptr;
  }
  return j;
}

}  // namespace

nlohmann::json GameCenter::FallbackPattern() {
  return nlohmann::json::parse(R"([[[{"count": 3, "id": 0, "term": 1.0}]]])");
}

void GameCenter::Initialize() {
  Singleton::Initialize();
  std::string why;
  wavePattern = Usable(GameProperty::Instance().GetWavePattern(), &why);
  if (!wavePattern.is_null()) return;
  engine::Debug::LogWarning("wave pattern from the profile rejected (" + why + "); using the packed one");
  const auto packed = engine::Resources::LoadText("waveInfo");
  // A failure here overwrites why, so the error below gives the packed text's reason and not the
  // profile's.
  if (packed) wavePattern = Usable(*packed, &why);
  if (!wavePattern.is_null()) return;
  engine::Debug::LogError("packed wave pattern \"waveInfo\" unusable (" + (packed ? why : "missing") +
                          "); fix assets/waveInfo.json");
  wavePattern = FallbackPattern();
}

bool GameCenter::ApplyWavePattern(const nlohmann::json& pattern, std::string* error) {
  const auto problems = WavePattern::Validate(pattern);
  if (problems.empty()) {
    // Assigned only after validation, so a rejected document leaves the current pattern untouched.
    wavePattern = pattern;
    return true;
  }
  const std::string text = WavePattern::Describe(problems);
  engine::Debug::LogWarning("wave pattern rejected, keeping the one in force: " + text);
  if (error) *error = text;
  return false;
}

}  // namespace Kelvaran
