// The first run's tutorial: made by the in-game panel from the packed bundle's template, it freezes the
// run, pages through with its button and, closed either way, is recorded and leaves time scale 1.
#include <gtest/gtest.h>

#include "../framework/ScreensFixture.h"
#include "data/AssetBundleCenter.h"
#include "data/GameProperty.h"
#include "platform/core/Time.h"
#include "platform/ui/EventSystem.h"
#include "scenes/ScreenTemplates.h"
#include "screens/PageView.h"
#include "screens/TutorialPanel.h"

namespace zorblast_test {
namespace {
using Kelvaran::GameProperty;
using Kelvaran::TutorialPanel;

class TutorialTest : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    scenes::RegisterScreenTemplates();
    std::string error;
    Kelvaran::AssetBundleCenter::Instance().assetBundle = engine::AssetBundle::LoadFromFile(
        std::string(ZORBLAST_BINARY_DIR) + "/bin/data/StreamingAssets/newbundle", &error);
    ASSERT_NE(Kelvaran::AssetBundleCenter::Instance().assetBundle, nullptr) << error;
    BuildScreens();
  }
  void TearDown() override {
    Kelvaran::AssetBundleCenter::Instance().assetBundle.reset();
    ScreensFixture::TearDown();
  }
  // The run starts: the in-game panel shows, and its first frame makes the tutorial when it is due.
  TutorialPanel* StartRun() {
    ui->mainPanel->gameObject().SetActive(false);
    ingame->gameObject().SetActive(true);
    Frames(1);
    engine::GameObject* panel = engine::GameObject::Find(TutorialPanel::TEMPLATE_NAME);
    return panel ? panel->GetComponent<TutorialPanel>() : nullptr;
  }
};

TEST_F(TutorialTest, FirstRunPagesThroughAndRecordsIt) {
  TutorialPanel* tutorial = StartRun();
  ASSERT_NE(tutorial, nullptr);
  EXPECT_TRUE(tutorial->gameObject().activeInHierarchy());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_EQ(Stack().back(), tutorial->gameObject().name());

  auto* pages = tutorial->GetComponent<Kelvaran::PageView>();
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->pages.size(), 3u) << "the packed tutorial has three pages";
  for (int page = 0; page < 3; ++page) {
    EXPECT_EQ(pages->currentPage(), page);
    EXPECT_FALSE(GameProperty::Instance().GetDidShowTutorial());
    ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName("TutorialNextButton"));
    Frames(1);
  }
  EXPECT_FALSE(tutorial->gameObject().activeSelf());
  EXPECT_TRUE(GameProperty::Instance().GetDidShowTutorial());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the run goes on at 1, not the battle's 1.3";
  EXPECT_TRUE(Stack().empty());
}

TEST_F(TutorialTest, BackKeyClosesAndRecordsItAndItDoesNotComeBack) {
  TutorialPanel* tutorial = StartRun();
  ASSERT_NE(tutorial, nullptr);
  PressBack();
  EXPECT_FALSE(tutorial->gameObject().activeSelf());
  EXPECT_TRUE(GameProperty::Instance().GetDidShowTutorial());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);

  // The next scene's in-game panel (a run after the reload) makes none.
  engine::Destroy(&tutorial->gameObject());
  Frames(1);
  Object("NextRunInGamePanel", true).AddComponent<Kelvaran::InGamePanel>();
  Frames(1);
  EXPECT_EQ(engine::GameObject::Find(TutorialPanel::TEMPLATE_NAME), nullptr);
  EXPECT_EQ(engine::Time::timeScale(), 1.3f);
}

}  // namespace
}  // namespace zorblast_test
