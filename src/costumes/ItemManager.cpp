/*
 * Keeps the open costumes and the used-skill codes as two in-memory lists read from the profile,
 * and writes the whole list back as JSON text when a new code is added. Initialize has to run
 * before an add, which would otherwise store a list lacking the earlier entries.
 */
#include "costumes/ItemManager.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "costumes/CostumeInfoParser.h"
#include "data/GameProperty.h"
#include "platform/core/Debug.h"
#include "services/GooglePlayServiceController.h"

namespace Kelvaran {
namespace {
// A stored list must be a JSON array of integers. The game never writes anything else and the store
// guards every entry with a check value, so another value falls back to the default, said once.
std::vector<int64_t> ParseList(std::string_view key, const std::string& stored, std::vector<int64_t> fallback) {
  // With exceptions off, malformed text gives a discarded value, which is_array rejects. An empty
  // array passes and gives an empty list, not the fallback.
  const nlohmann::json parsed = nlohmann::json::parse(stored, nullptr, false);
  const bool valid = parsed.is_array() && std::all_of(parsed.begin(), parsed.end(), [](const nlohmann::json& e) {
                       return e.is_number_integer();
                     });
  if (!valid) {
    engine::Debug::LogWarning("profile \"" + std::string(key) + "\" is not a JSON array of integers: \"" +
                              stored + "\"; using the default list");
    return fallback;
  }
  std::vector<int64_t> list;
  for (const auto& e : parsed) list.push_back(e.get<int64_t>());
  return list;
}

bool Contains(const std::vector<int64_t>& list, int64_t code) {
  return std::find(list.begin(), list.end(), code) != list.end();
}

std::string Serialise(const std::vector<int64_t>& list) { return nlohmann::json(list).dump(); }
}  // namespace

void ItemManager::Initialize() {
  Singleton::Initialize();
  GameProperty& profile = GameProperty::Instance();
  // The fallback leaves the default costume open; it is not written back to the profile here.
  openItems = ParseList(GameProperty::OPEN_COSTUME_LIST, profile.GetOpenCostumeList(),
                        {GameProperty::DEFAULT_COSTUME_ID});
  usedSkillColdes = ParseList(GameProperty::USED_SKILL_CODES, profile.GetUsedSkillCodes(), {});
}

bool ItemManager::ContainOpenItem(int64_t code) const { return Contains(openItems, code); }

void ItemManager::AddItem(int64_t code) {
  if (ContainOpenItem(code)) return;
  openItems.push_back(code);
  // The push comes first so that the count includes the new costume: gaining a second one reports
  // 2.
  GooglePlayServiceController::Instance().CheckAchivementForCostumeCount(NumOpenItems());
  GameProperty::Instance().SetOpenCostumeList(Serialise(openItems));
}

bool ItemManager::ContainUsedSkillCode(int64_t code) const { return Contains(usedSkillColdes, code); }

void ItemManager::AddUsedSkillCode(int64_t code) {
  if (ContainUsedSkillCode(code)) return;
  usedSkillColdes.push_back(code);
  GameProperty::Instance().SetUsedSkillCodes(Serialise(usedSkillColdes));
}

// True while a locked costume has its total or best score reached: with a typeValue of 500 a score
// of 500 is enough, 499 is not. Other types are passed over, and nothing is opened here.
bool ItemManager::DiscoverNewCostume() const {
  GameProperty& profile = GameProperty::Instance();
  for (const CostumeInfo& info : CostumeInfoParser::Instance().infoList) {
    if (ContainOpenItem(info.id)) continue;
    if (info.type == CostumeInfo::TOTAL_SCORE && profile.GetTotalScore() >= info.typeValue) return true;
    if (info.type == CostumeInfo::BEST_SCORE && profile.GetBestScore() >= info.typeValue) return true;
  }
  return false;
}

}  // namespace Kelvaran
