// The home screen's MORE GAMES button on the real main scene: players get the recommended games at once;
// only a development build first opens the advertising network's test screen.
#include <gtest/gtest.h>

#include "platform/services/Overlay.h"
#include "support/MainSceneFixture.h"

namespace {

class MoreGames : public testsupport::MainSceneFixture {};

TEST_F(MoreGames, OnlyADevelopmentBuildOpensTheAdvertisingTestScreenFirst) {
  struct Case {
    const char* name;
    bool development;
  };
  for (const Case c : {Case{"release build", false}, Case{"development build", true}}) {
    SCOPED_TRACE(c.name);
    engine::Application::SetDevelopmentBuildForTests(c.development);
    Start();
    Press("MoreGameButton");
    EXPECT_TRUE(Shown("RecommandAppsPanel"));
    EXPECT_EQ(engine::Overlay::IsShowing(), c.development);
    if (engine::Overlay::IsShowing()) {
      EXPECT_EQ(engine::Overlay::Top()->kind, "ad_inspector");
      engine::Overlay::Close(engine::Overlay::Top());
    }
  }
}

}  // namespace
