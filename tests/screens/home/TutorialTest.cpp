// The first run's tutorial: made by the in-game panel from the packed bundle's template, it freezes the
// run, pages through with its button and, closed either way, is recorded and hands the run back its pace.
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

// The bundle is read from the build output, so the tests see the tutorial as it is packed. A
// failed load ends the set-up at the assertion with the loader's error text, and the test body is
// then not run.
class TutorialTest : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    // The templates are registered before the bundle is loaded and before any screen is built, so
    // they are in place when the panel first asks for one.
    scenes::RegisterScreenTemplates();
    std::string error;
    Kelvaran::AssetBundleCenter::Instance().assetBundle = engine::AssetBundle::LoadFromFile(
        std::string(ZORBLAST_BINARY_DIR) + "/bin/data/StreamingAssets/newbundle", &error);
    ASSERT_NE(Kelvaran::AssetBundleCenter::Instance().assetBundle, nullptr) << error;
    BuildScreens();
  }
  void TearDown() override {
    // The bundle hangs on a shared instance that outlives the fixture. Dropping it here makes each
    // test start from its own load.
    Kelvaran::AssetBundleCenter::Instance().assetBundle.reset();
    ScreensFixture::TearDown();
  }
  // The run starts: the in-game panel shows, and its first frame makes the tutorial when it is due.
  TutorialPanel* StartRun() {
    ui->mainPanel->gameObject().SetActive(false);
    ingame->gameObject().SetActive(true);
    Frames(1);
    // Null means that no tutorial was made, so callers assert on the result before they use it.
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
  // Three presses serve three pages: those on pages 0 and 1 turn the page, the one on page 2
  // closes the panel. The record is checked before each press, so it must still be unset while the
  // last page is showing.
  for (int page = 0; page < 3; ++page) {
    EXPECT_EQ(pages->currentPage(), page);
    EXPECT_FALSE(GameProperty::Instance().GetDidShowTutorial());
    ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName("TutorialNextButton"));
    Frames(1);
  }
  EXPECT_FALSE(tutorial->gameObject().activeSelf());
  EXPECT_TRUE(GameProperty::Instance().GetDidShowTutorial());
  EXPECT_EQ(engine::Time::timeScale(), 1.3f) << "the run goes on at the battle's pace";
  EXPECT_TRUE(Stack().empty());
}

TEST_F(TutorialTest, BackKeyClosesAndRecordsItAndItDoesNotComeBack) {
  TutorialPanel* tutorial = StartRun();
  ASSERT_NE(tutorial, nullptr);
  PressBack();
  EXPECT_FALSE(tutorial->gameObject().activeSelf());
  EXPECT_TRUE(GameProperty::Instance().GetDidShowTutorial());
  EXPECT_EQ(engine::Time::timeScale(), 1.3f);

  // The next scene's in-game panel (a run after the reload) makes none.
  engine::Destroy(&tutorial->gameObject());
  // The closed tutorial must be gone before the next panel is made, or the lookup below could not
  // tell an old copy from a new one.
  Frames(1);
  Object("NextRunInGamePanel", true).AddComponent<Kelvaran::InGamePanel>();
  Frames(1);
  EXPECT_EQ(engine::GameObject::Find(TutorialPanel::TEMPLATE_NAME), nullptr);
  // A new tutorial would have set the scale to 0, so the unchanged pace backs up the lookup.
  EXPECT_EQ(engine::Time::timeScale(), 1.3f);
}

TEST_F(TutorialTest, ClosingItRestoresThePaceOfWhatIsOnScreen) {
  struct Case {
    const char* name;
    bool inRun;
    float scale;
  };
  // With the record already set, showing the in-game panel makes no tutorial of its own. The
  // freeze and the restored pace below therefore belong to the copy instantiated in the loop.
  GameProperty::Instance().SetDidShowTutorial(true);  // only the copies made here
  for (const Case& c : {Case{"during a run", true, 1.3f}, Case{"without a run", false, 1.0f}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(engine::GameObject::Find(TutorialPanel::TEMPLATE_NAME), nullptr);
    ui->mainPanel->gameObject().SetActive(!c.inRun);
    ingame->gameObject().SetActive(c.inRun);
    const engine::Template* made =
        Kelvaran::AssetBundleCenter::Instance().LoadAsset<engine::Template>(TutorialPanel::TEMPLATE_NAME);
    ASSERT_NE(made, nullptr);
    // The copy goes beside the in-game panel, not under it: in the second case that panel is
    // hidden, and a child of it would not be active in the hierarchy.
    engine::GameObject& panel = engine::Instantiate(*made, ingame->gameObject().transform().parent());
    panel.SetActive(true);
    Frames(1);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    panel.GetComponent<TutorialPanel>()->CloseTutorial();
    // No frame passes after the close, so the call itself has to restore the scale: 1.3 with the
    // in-game panel showing, 1.0 without it.
    EXPECT_EQ(engine::Time::timeScale(), c.scale);
    engine::Destroy(&panel);
    Frames(1);
  }
}

}  // namespace
}  // namespace zorblast_test
