// Every sprite name a scene draws is held by something when that scene draws it: the loading scene draws
// from its first frame, before the asset bundle is open, so its sprites must be in the packed
// resources; the main scene, the templates, the animation controllers and the costume catalogue draw
// once the bundle is open, from the bundle or the packed resources.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "startup/StartupFixture.h"

#include "costumes/CostumeInfoParser.h"
#include "platform/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/media/Sprite.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/services/Application.h"
#include "platform/store/AssetBundle.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/Resources.h"
#include "platform/store/ScratchFolder.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "scenes/GameScenes.h"
#include "startup/IntroScene.h"

namespace {
using engine::GameObject;
using engine::Resources;

// sprite name -> where it is asked for (the first place found)
using Uses = std::map<std::string, std::string>;

std::string PathOf(const GameObject& o) {
  const engine::Transform* parent = o.transform().parent();
  return parent ? PathOf(parent->gameObject()) + "/" + o.name() : o.name();
}

// The sprites that the renderers and images of o and everything under it ask for, active or not.
void Collect(const GameObject& o, Uses& uses) {
  for (const auto* r : o.GetComponents<engine::SpriteRenderer>())
    if (!r->sprite().empty()) uses.emplace(r->sprite(), PathOf(o));
  for (const auto* i : o.GetComponents<engine::ui::Image>())
    if (!i->sprite().empty()) uses.emplace(i->sprite(), PathOf(o));
  for (int c = 0; c < o.transform().childCount(); ++c) Collect(o.transform().GetChild(c)->gameObject(), uses);
}

Uses SceneUses() {
  Uses uses;
  for (const GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects()) Collect(*root, uses);
  return uses;
}

// The names that nothing in holds, with where each is asked for.
std::string Unheld(const Uses& uses, const std::function<bool(const std::string&)>& held) {
  std::string missing;
  for (const auto& [name, where] : uses)
    if (!held(name)) missing += "\n  '" + name + "' (" + where + ")";
  return missing;
}

class SceneSprites : public startup_test::StartupFixture {
 protected:
  void SetUp() override {
    StartupFixture::SetUp();
    bundle = engine::AssetBundle::LoadFromFile(engine::Application::streamingAssetsPath() + "/newbundle");
    ASSERT_NE(bundle, nullptr) << "the built bundle does not open";
    scenes::RegisterGameScenes();
  }
  static bool Packed(const std::string& name) { return Resources::LoadSprite(name) != nullptr; }
  bool InBundleOrPacked(const std::string& name) const {
    return bundle->LoadAsset<engine::Sprite>(name) != nullptr || Packed(name);
  }
  static void Tick(int frames) {
    for (int i = 0; i < frames; ++i) engine::Engine::Tick(1.0 / 60);
  }

  std::shared_ptr<engine::AssetBundle> bundle;
};

TEST_F(SceneSprites, EverySpriteIsHeldWhenItsSceneDrawsIt) {
  engine::SceneManager::LoadSceneNow(0);
  const Uses loading = SceneUses();
  ASSERT_FALSE(loading.empty());
  EXPECT_EQ(Unheld(loading, Packed), "") << "the loading scene draws these before the bundle is open";

  // Into the main scene, as a player does, and a moment on so that Start has set its pictures.
  for (int i = 0; i < 3000; ++i) {
    auto* intro = GameObject::Find("IntroScene");
    if (!intro || intro->GetComponent<Kelvaran::IntroScene>()->loadingStatus ==
                      Kelvaran::IntroScene::LOADING_STATUS::ALL_SUCCESS)
      break;
    Tick(1);
  }
  ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName("TapToStartButton"));
  Tick(30);
  ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), 1);
  const Uses main = SceneUses();
  ASSERT_FALSE(main.empty());
  const auto held = [this](const std::string& n) { return InBundleOrPacked(n); };
  EXPECT_EQ(Unheld(main, held), "") << "the main scene";

  // Every template, built under an inactive holder so that no copy wakes up.
  GameObject& holder = engine::SceneManager::GetActiveScene().Create("TemplateWalk");
  holder.SetActive(false);
  const auto names = engine::Templates::Names();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    Uses uses;
    Collect(engine::Instantiate(*engine::Templates::Find(name), &holder.transform()), uses);
    EXPECT_EQ(Unheld(uses, held), "") << "template " << name;
  }

  // Sprites that animation controllers switch to.
  Uses animated;
  for (const std::string& asset : Resources::Names(Resources::kJson)) {
    if (!asset.ends_with(".anim")) continue;
    const auto json = nlohmann::json::parse(Resources::LoadText(asset).value());
    for (const auto& [state, body] : json.at("states").items())
      for (const auto& track : body.value("tracks", nlohmann::json::array()))
        if (track.value("property", "") == "sprite")
          for (const auto& key : track.at("keys")) animated.emplace(key.at("value").get<std::string>(), asset + " " + state);
  }
  EXPECT_EQ(Unheld(animated, held), "") << "animation controllers";

  // The costume catalogue's pictures: icons (locked ones with "g"), skill buttons plain and lit.
  Uses costumes;
  for (const auto& info : Kelvaran::CostumeInfoParser::Instance().infoList) {
    const std::string where = "costume " + std::to_string(info.id);
    for (const std::string& n : {info.icon, info.icon + "g", info.skillFireIcon,
                                 info.skillFireHighlightIcon.value_or(std::string())})
      if (!n.empty() && n != "g") costumes.emplace(n, where);
  }
  ASSERT_FALSE(costumes.empty());
  EXPECT_EQ(Unheld(costumes, held), "") << "the costume catalogue";
}

}  // namespace
