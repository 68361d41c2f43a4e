/*
 * Sorts the rows of the upgrade table into three tracks by their code and finds the record for a
 * level by its position in the track. The profile holds the levels; lookups of the current and
 * next record clamp the stored level first, so both agree on where the player stands. A track may
 * stay empty after Read, and the lookups answer nullptr for it.
 */
#include "progression/UpgradeInfoParser.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <utility>

#include "data/CsvTable.h"
#include "data/GameProperty.h"
#include "data/TableError.h"
#include "data/TableRegistry.h"
#include "platform/core/Debug.h"

namespace Kelvaran {
namespace {
const bool registered = TableRegistry::Add<UpgradeInfoParser>("upgradeInfo");
const std::initializer_list<std::string_view> kColumns = {"nameKey", "code", "gold", "diamond",
                                                          "constraintScore", "lv", "affectValue"};

// A decimal number such as 1.25 (surrounding blanks allowed); anything else is a data error.
float Number(const CsvRecord& r, std::string_view column) {
  // The view below points into this string, so it must stay a named local until parsing and the
  // error message are done.
  const std::string text = r.Text(column);
  std::string_view s = text;
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  float value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
  // from_chars stops at the first character it cannot use, so the end must match too: in fixed
  // format 1e2 stops at the e and is refused, as is 1.5x.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size())
    r.Fail(column, "\"" + text + "\" is not a decimal number");
  return value;
}

// GetInfosByType returns a reference, so an unknown code needs an empty list that outlives the
// call.
const std::vector<UpgradeInfo> kNoLevels;

// The list of a track code, const or not as the parser is; nullptr for any other code.
template <class Parser>
auto TrackOf(Parser& parser, int type) -> decltype(&parser.attackSpeedInfos) {
  switch (type) {
    case UpgradeInfo::ATTACK_SPEED: return &parser.attackSpeedInfos;
    case UpgradeInfo::DEX: return &parser.dexInfos;
    case UpgradeInfo::RAGE: return &parser.rageInfos;
    default: return nullptr;
  }
}
}  // namespace

void UpgradeInfoParser::Initialize() {
  Singleton::Initialize();
  attackSpeedInfos.clear();
  dexInfos.clear();
  rageInfos.clear();
  Read(CsvTable::Load("upgradeInfo"));
}

void UpgradeInfoParser::Read(const CsvTable& table) {
  table.ForEachRecord(kColumns, [&](const CsvRecord& r) {
    UpgradeInfo info;
    info.nameKey = r.Text("nameKey");
    info.code = r.Int("code");
    info.gold = r.Int("gold");
    info.diamond = r.Int("diamond");
    info.constraintScore = r.Int("constraintScore");
    info.lv = r.Int("lv");
    // All cells are read and both prices checked before the code picks a track, so a bad value is
    // an error even in a row that would be dropped.
    info.affectValue = Number(r, "affectValue");
    // A negative price would pay the buyer.
    for (const auto& [column, price] : {std::pair{"gold", info.gold}, std::pair{"diamond", info.diamond}})
      if (price < 0) r.Fail(column, "price " + std::to_string(price) + " is below 0");
    // Rows of any other code are read and dropped.
    if (auto* track = TrackOf(*this, info.code)) track->push_back(std::move(info));
  });
}

const std::vector<UpgradeInfo>& UpgradeInfoParser::GetInfosByType(int type) const {
  const auto* track = TrackOf(*this, type);
  return track ? *track : kNoLevels;
}

int UpgradeInfoParser::GetUpgradeLevel(int type) const {
  GameProperty& profile = GameProperty::Instance();
  switch (type) {
    case UpgradeInfo::ATTACK_SPEED: return profile.GetUpgradeAttackSpeed();
    case UpgradeInfo::DEX: return profile.GetUpgradeDex();
    case UpgradeInfo::RAGE: return profile.GetUpgradeRage();
    default: return 0;
  }
}

const UpgradeInfo* UpgradeInfoParser::GetUpgradeInfoByLevel(int type, int lv) const {
  const auto& track = GetInfosByType(type);
  // The position decides, not the record's own lv field. The pointer returned below leads into the
  // vector, so it is invalid once the track is refilled.
  if (lv < 0 || static_cast<size_t>(lv) >= track.size()) {
    engine::Debug::Log("upgrade track " + std::to_string(type) + " has no level " + std::to_string(lv));
    return nullptr;
  }
  return &track[static_cast<size_t>(lv)];
}

int UpgradeInfoParser::CurrentLevel(int type) const {
  // An empty track gives -1, which std::clamp cannot take as an upper bound, hence the separate
  // case. With 4 records top is 3, and a stored 9 counts as 3.
  const int top = static_cast<int>(GetInfosByType(type).size()) - 1;
  return top < 0 ? 0 : std::clamp(GetUpgradeLevel(type), 0, top);
}

const UpgradeInfo* UpgradeInfoParser::GetCurrentUpgradeInfoBytype(int type) const {
  // CurrentLevel gives 0 for an empty track, and looking that up would write a log line.
  if (GetInfosByType(type).empty()) return nullptr;
  return GetUpgradeInfoByLevel(type, CurrentLevel(type));
}

const UpgradeInfo* UpgradeInfoParser::GetNextUpgradeInfoBytype(int type) const {
  const auto& track = GetInfosByType(type);
  // With 4 records, level 2 leads to position 3, while level 3 gives 4 and so nullptr. An empty
  // track gives 1, which is also past its end.
  const size_t next = static_cast<size_t>(CurrentLevel(type)) + 1;
  return next < track.size() ? &track[next] : nullptr;
}

}  // namespace Kelvaran
