// The small battle with the hero in a special costume, whose avatar brings its own rage skill: the
// avatar's "cha_rageSkill" raises neither the generic skill's kill nor its end, so only the skill a test
// adds to the avatar strikes and hands back.
#pragma once
#include <nlohmann/json.hpp>

#include "BattleFixture.h"
#include "costumes/CostumeInfo.h"

namespace battle_test {

class SpecialAvatarFixture : public BattleFixture {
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
