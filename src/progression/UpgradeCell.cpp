#include "progression/UpgradeCell.h"

#include <algorithm>
#include <string>

#include "battle/InformText.h"
#include "battle/PrefebsController.h"
#include "data/GameProperty.h"
#include "data/Util.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/UpgradeInfoParser.h"
#include "screens/PurchaseRefusal.h"
#include "services/AdMobRewardADController.h"
#include "services/AudioController.h"
#include "services/GACenter.h"

namespace Kelvaran {
namespace {

// The track's label in both the analytics event and the trace event; an unknown type gives an
// empty one.
const char* TrackName(int type) {
  switch (type) {
    case UpgradeInfo::ATTACK_SPEED: return "attackspeed";
    case UpgradeInfo::DEX: return "dex";
    case UpgradeInfo::RAGE: return "rage";
    default: return "";
  }
}

void StoreLevel(int type, int level) {
  GameProperty& profile = GameProperty::Instance();
  switch (type) {
    case UpgradeInfo::ATTACK_SPEED: profile.SetUpgradeAttackSpeed(level); break;
    case UpgradeInfo::DEX: profile.SetUpgradeDex(level); break;
    case UpgradeInfo::RAGE: profile.SetUpgradeRage(level); break;
    default: break;
  }
}

}  // namespace

void UpgradeCell::Start() { Refresh(); }

int UpgradeCell::Levels() const {
  return std::max(0, static_cast<int>(UpgradeInfoParser::Instance().GetInfosByType(upgradeType).size()) - 1);
}

int UpgradeCell::Level() const {
  // A stored level outside the track (a table that shrank) counts as the nearest level it has, so the
  // pips, the price and the next purchase agree with the effect the battle applies.
  return std::clamp(UpgradeInfoParser::Instance().GetUpgradeLevel(upgradeType), 0, Levels());
}

void UpgradeCell::Refresh() {
  const UpgradeInfoParser& parser = UpgradeInfoParser::Instance();
  const int level = Level();
  currentUpgradeInfo = parser.GetCurrentUpgradeInfoBytype(upgradeType);
  nextUpgradeInfo = parser.GetNextUpgradeInfoBytype(upgradeType);
  if (maxButton) maxButton->SetActive(nextUpgradeInfo == nullptr);
  if (nextUpgradeInfo && daimondText) daimondText->SetText(std::to_string(nextUpgradeInfo->diamond));
  if (!progressParentView) return;
  const PrefebsController* sprites = RuntimeGameobject::Instance().prefebsController.get();
  // The row holds pips for the longest track; a shorter track hides those it has no level for, so its
  // top level lights every pip it shows.
  const int levels = Levels();
  engine::Transform& pips = progressParentView->transform();
  for (int i = 0; i < pips.childCount(); ++i) {
    engine::GameObject& pip = pips.GetChild(i)->gameObject();
    pip.SetActive(i < levels);
    engine::ui::Image* image = pip.GetComponent<engine::ui::Image>();
    if (!image || !sprites) continue;
    image->SetSprite(i < level ? sprites->upgradeOnSprite : sprites->upgradeOffSprite);
  }
}

void UpgradeCell::BuyUsingDaimond() {
  Refresh();
  if (!nextUpgradeInfo) return;
  GameProperty& profile = GameProperty::Instance();
  // The score first: rubies would not buy a level the best score does not reach yet.
  if (const int best = profile.GetBestScore(); best < nextUpgradeInfo->constraintScore) {
    PurchaseRefusal::BestScoreNeeded(TrackName(upgradeType), nextUpgradeInfo->constraintScore, best);
    return;
  }
  if (const int held = profile.GetRubi(); held < nextUpgradeInfo->diamond) {
    PurchaseRefusal::NotEnoughRubies(TrackName(upgradeType), nextUpgradeInfo->diamond, held);
    return;
  }
  const UpgradeInfo bought = *nextUpgradeInfo;
  {
    engine::PlayerPrefs::Batch batch;
    LevelUp();
    profile.AddRubi(-bought.diamond, "upgrade");
  }
  engine::Trace::Event("upgrade", {{"track", TrackName(upgradeType)},
                                   {"level", Level()},
                                   {"price", bought.diamond}});
}

void UpgradeCell::LevelUp() {
  AudioController::Play(&AudioController::upgrade);
  const int level = Level() + 1;
  StoreLevel(upgradeType, level);
  GACenter::Instance().LogEventWithValue(GACenter::CATEGORY::UPGRADE, TrackName(upgradeType), "level", level);
  Refresh();
}

void UpgradeCell::WatchAD() {
  GACenter::Instance().LogEvent(GACenter::CATEGORY::UI, "ads_chage_from_upgrade");
  WatchAdForRubies();
}

void UpgradeCell::WatchAdForRubies() {
  AdMobRewardADController::Instance().Show(AdMobRewardADController::CHARGE_RUBI);
}

}  // namespace Kelvaran
