// The tap-to-start prompt after a paid second chance, on the real main scene: the offer stays open under
// it until the tap, so the prompt must hide it, or the paid offer looks as if it were still waiting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/GameController.h"
#include "platform/core/Input.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiDrawList.h"
#include "screens/UIController.h"
#include "support/MainSceneFixture.h"

namespace {
using engine::ui::UiElement;

class PaidRetryPrompt : public testsupport::MainSceneFixture {
 protected:
  // The run's first death, the offer, and the rubies paid for it.
  void PayForTheSecondChance() {
    Kelvaran::GameProperty::Instance().SetRubi(70);
    Start();
    Press("StartButton");
    Frames(60);
    ASSERT_TRUE(Shown("InGamePanel"));
    Registry().gameController->GameOver();
    Frames(2);
    ASSERT_TRUE(Shown("RetryPanel"));
    Press("RetryRubyButton");
    ASSERT_EQ(Kelvaran::GameProperty::Instance().GetRubi(), 20);
    ASSERT_TRUE(Shown("ClickToStartPanel"));
    ASSERT_TRUE(Shown("RetryPanel")) << "the offer closes only at the tap";
  }
  static bool Under(const UiElement& e, const engine::GameObject& root) {
    for (const engine::Transform* t = &e.graphic->transform(); t; t = t->parent())
      if (&t->gameObject() == &root) return true;
    return false;
  }
};

TEST_F(PaidRetryPrompt, ThePromptCoversTheWholeScreenAndHidesTheOfferUnderIt) {
  PayForTheSecondChance();
  const std::vector<UiElement> drawn = engine::ui::UiDrawList::Collect();
  const engine::GameObject& prompt = *engine::GameObject::Find("ClickToStartPanel");
  const engine::GameObject& offer = *engine::GameObject::Find("RetryPanel");
  size_t backdrop = drawn.size();
  for (size_t i = 0; i < drawn.size() && backdrop == drawn.size(); ++i)
    if (&drawn[i].graphic->gameObject() == &prompt) backdrop = i;
  ASSERT_LT(backdrop, drawn.size()) << "the prompt draws a backdrop";
  const engine::Rect screen{0, 0, static_cast<float>(engine::Screen::width()),
                            static_cast<float>(engine::Screen::height())};
  EXPECT_EQ(drawn[backdrop].screenRect, screen);
  // What shows through of the offer's title, gauge and buttons: a fiftieth of their contrast at most.
  EXPECT_GE(drawn[backdrop].color.a, 0.98f);
  int offerParts = 0;
  for (size_t i = 0; i < drawn.size(); ++i) {
    if (!Under(drawn[i], offer)) continue;
    ++offerParts;
    EXPECT_LT(i, backdrop) << drawn[i].graphic->gameObject().name() << " of the offer draws over the prompt";
  }
  EXPECT_GT(offerParts, 5) << "the offer is drawn under the prompt";

  // The tap takes both away and the run goes on.
  Press("ClickToStartPanel");
  EXPECT_FALSE(Shown("ClickToStartPanel"));
  EXPECT_FALSE(Shown("RetryPanel"));
  EXPECT_EQ(Registry().gameController->status, Kelvaran::GameController::RETRY);
}

}  // namespace
