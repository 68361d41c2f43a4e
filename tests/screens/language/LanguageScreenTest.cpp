// The language screen: its list holds one row per language of the table, and a row's button stores the
// language and reloads the scene, which then shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "costumes/ProfileFixture.h"
#include "data/GameProperty.h"
#include "data/Util.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/services/Localization.h"
#include "platform/ui/Text.h"
#include "screens/BackButtonController.h"
#include "screens/LanguageCell.h"
#include "screens/SelectLanguagePanel.h"

namespace {
using namespace Kelvaran;
using engine::GameObject;
using engine::Scene;

class LanguageScreen : public zorblast_test::ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    BackButtonController::Instance().Clear();
    engine::Localization::Reset();
  }
  void TearDown() override {
    engine::Localization::Reset();
    BackButtonController::Instance().Clear();
    ProfileFixture::TearDown();
  }

  // A row as the scene wiring makes one: placed and scaled in its own space, with a title text.
  static const engine::Template* Row() {
    return engine::Templates::Register(engine::Template("test_language_cell", [](GameObject& root, const engine::Template&) {
      root.transform().SetLocalPosition({0, -120, 0});
      root.transform().SetLocalScale({0.5f, 0.5f, 1});
      auto& cell = root.AddComponent<LanguageCell>();
      cell.title = &Scene::Active().Create("title", &root.transform()).AddComponent<engine::ui::Text>();
    }));
  }
};

TEST_F(LanguageScreen, TheListReplacesItsRowsWithOnePerLanguageInTableOrder) {
  GameObject& content = Scene::Active().Create("contentView");
  content.transform().SetPosition({300, 900, 0});
  engine::Ref<GameObject> stale(&Scene::Active().Create("stale row", &content.transform()));
  GameObject& panelObject = Scene::Active().Create("SelectLanguagePanel");
  auto& panel = panelObject.AddComponent<SelectLanguagePanel>();
  panel.contentView = &content;
  panel.languageCellPrefebs = Row();
  Frames(1);

  EXPECT_FALSE(stale);
  std::vector<std::string> rows;
  for (int i = 0; i < content.transform().childCount(); ++i) {
    engine::Transform& row = *content.transform().GetChild(i);
    const auto* cell = row.gameObject().GetComponent<LanguageCell>();
    ASSERT_NE(cell, nullptr);
    rows.push_back(cell->title->text() + "=" + cell->info.code);
    EXPECT_EQ(row.localPosition(), (engine::Vector3{0, -120, 0}));
    EXPECT_EQ(row.localScale(), (engine::Vector3{0.5f, 0.5f, 1}));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"English=en", "한국어=ko"}));
  EXPECT_EQ(BackButtonController::Instance().StackNames(), std::vector<std::string>{"SelectLanguagePanel"});
}

TEST_F(LanguageScreen, ARowStoresItsLanguageAndTheReloadedSceneShowsIt) {
  // The registration outlives the test, so the count it keeps is static.
  static int builds;
  builds = 0;
  engine::SceneManager::Register(1, {"Main", {}, [](Scene& scene) {
    ++builds;
    Util::ApplyStoredLanguage();  // what the main scene's screen controller does at its creation
    auto& cell = scene.Create("row").AddComponent<LanguageCell>();
    cell.SetLanguageInfo({"한국어", "ko"});
  }});
  GameProperty::Instance().SetLanguageCode("en");
  engine::SceneManager::LoadSceneNow(1);
  ASSERT_EQ(engine::Localization::currentLanguage(), "en");
  engine::Ref<GameObject> before(GameObject::Find("row"));
  ASSERT_TRUE(before);

  before->GetComponent<LanguageCell>()->ChangeLanguage();
  EXPECT_EQ(GameProperty::Instance().GetLanguageCode(), "ko");
  Frames(1);

  EXPECT_FALSE(before);
  EXPECT_EQ(builds, 2);
  EXPECT_NE(GameObject::Find("row"), nullptr);
  EXPECT_EQ(engine::Localization::currentLanguage(), "ko");
  EXPECT_EQ(Util::LocalizedText("ui_play"), "시작");
}

}  // namespace
