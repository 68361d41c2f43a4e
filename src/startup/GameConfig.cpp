/*
 * Takes the advertising switch from the stored configuration text, leaving it unchanged when that
 * text is empty or malformed.
 */
#include "startup/GameConfig.h"

#include "data/GameProperty.h"
#include "startup/StrictJson.h"

namespace Kelvaran {

void GameConfig::Initialize() {
  Singleton::Initialize();
  RefreshConfigData(true);
}

void GameConfig::RefreshConfigData(bool bFromInit) {
  const std::string stored = GameProperty::Instance().GetJsonGameConfig();
  if (stored.empty()) return;
  const auto config = StrictJson::ParseObject(stored);
  if (!config) return;
  if (!bFromInit) return;
  const auto it = config->find("disableAllAds");
  // Only a JSON boolean counts; a number such as 1 is ignored.
  if (it != config->end() && it->is_boolean()) disableAllAds = it->get<bool>();
}

}  // namespace Kelvaran
