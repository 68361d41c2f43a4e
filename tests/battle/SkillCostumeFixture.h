// The small battle with the hero's costume flagged bSpecial and its "cha_rageSkill" stripped of the
// OnRageAttackHitPoint and OnEndRageAttack events, so that only the SpecialSkill a test adds to
// Hero::avator kills and ends the rage attack.
#pragma once
#include <nlohmann/json.hpp>

#include "BattleFixture.h"
#include "costumes/CostumeInfo.h"

namespace battle_test {

class SkillCostumeFixture : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    MakeBattle();
    nlohmann::json controller = nlohmann::json::parse(kAvatarController);
    controller["states"]["cha_rageSkill"].erase("events");
    controller["states"]["cha_rageSkill"]["length"] = 3.5;
    hero_->animator->SetController(Controller(controller.dump().c_str(), "test_special_avatar"));
    special_ = *hero_->costumeInfo;
    special_.bSpecial = true;
    hero_->costumeInfo = &special_;
  }

  CostumeInfo special_;
};

}  // namespace battle_test
