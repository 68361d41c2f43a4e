#include "scenes/GameScenes.h"

#include "battle/EnemyInfoParser.h"
#include "battle/GameCenter.h"
#include "costumes/CostumeInfoParser.h"
#include "costumes/ItemManager.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TexturePreload.h"
#include "platform/media/SortingLayers.h"
#include "platform/store/Resources.h"
#include "progression/UpgradeInfoParser.h"
#include "scenes/BattleTemplates.h"
#include "scenes/LoadingScene.h"
#include "scenes/MainScene.h"
#include "scenes/SceneKit.h"
#include "scenes/ScreenTemplates.h"

namespace scenes {
namespace {
void EnsureTemplates() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // Makes one template per costume in CostumeInfoParser, so the costume table has to be readable
  // by now.
  RegisterBattleTemplates();
  RegisterScreenTemplates();
}
}  // namespace

void RegisterGameScenes() {
  engine::SortingLayers::Set({kLayerBackground, "Default", kLayerCharacter, kLayerHero, kLayerEffect, "UI"});
  // Animation controllers are packed text assets named "<controller>.anim".
  engine::AnimatorController::SetLoader([](std::string_view name) {
    return engine::Resources::LoadText(std::string(name) + ".anim");
  });

  engine::SceneManager::Register(0, {"Loading", {}, BuildLoadingScene});
  engine::SceneManager::Register(
      1, {"Main",
          // Tables and templates are read while the loading scene still shows its progress.
          {[] { Kelvaran::CostumeInfoParser::Instance(); }, [] { Kelvaran::UpgradeInfoParser::Instance(); },
           [] { Kelvaran::EnemyInfoParser::Instance(); }, [] { Kelvaran::GameCenter::Instance(); },
           [] { Kelvaran::ItemManager::Instance(); },
           // In a step already there: a step more would move the headless runs' frames. The texts are
           // asked for on the loading scene, whose canvas gives their size.
           [] {
             EnsureTemplates();
             engine::TexturePreload::BeginTexts(HomeScreenTexts());
           }},
          [](engine::Scene& s) {
            EnsureTemplates();
            BuildMainScene(s);
          }});
}

}  // namespace scenes
