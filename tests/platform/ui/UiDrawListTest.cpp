// The shared UI traversal: tree order, what is left out, and the colour each element is drawn in.
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiDrawList.h"

namespace uitest {
namespace {

// Checks which elements the UI traversal yields, in what order, and with which colour and pixel
// rect. A tree is built through UiFixture and then collected without running a frame. Names
// reduces a list to object names in drawing order, and Find picks one element out of it for the
// colour and placement checks.
std::vector<std::string> Names(const std::vector<UiElement>& elements) {
  std::vector<std::string> out;
  for (const UiElement& e : elements) out.push_back(e.graphic->gameObject().name());
  return out;
}

// The result refers into the given vector, so that vector must outlive it. A missing name records
// a failure and yields the first element, which needs a list that is not empty.
const UiElement& Find(const std::vector<UiElement>& elements, const std::string& name) {
  for (const UiElement& e : elements)
    if (e.graphic->gameObject().name() == name) return e;
  ADD_FAILURE() << name << " not drawn";
  return elements.front();
}

using UiDrawListTest = UiFixture;

TEST_F(UiDrawListTest, WalksTreesBySortOrderAndCombinesGroupAlphaWithTint) {
  Screen::SetSize(540, 960);
  // Top is created first but sorts at 1, so T must still follow everything on Bottom, which sorts
  // at 0.
  Canvas& top = MakeCanvas("Top", 1);
  Box(top.transform(), "T", {0, 0, 10, 10});
  Canvas& bottom = MakeCanvas("Bottom", 0);
  GameObject& parent = Box(bottom.transform(), "P", {100, 100, 400, 200});
  parent.AddComponent<CanvasGroup>().SetAlpha(0.5f);
  GameObject& child = Box(parent.transform(), "C", {0, 0, 100, 100});
  // Group alphas multiply down the tree: 0.5 on P times 0.5 on C gives 0.25.
  child.AddComponent<CanvasGroup>().SetAlpha(0.5f);
  child.GetComponent<Image>()->SetColor({1, 0, 0, 0.8f});
  Button& disabled = child.AddComponent<Button>();
  disabled.interactable = false;
  GameObject& loner = Box(parent.transform(), "L", {0, 0, 10, 10});
  CanvasGroup& own = loner.AddComponent<CanvasGroup>();
  // L leaves out P's 0.5 and keeps only its own group's alpha, which gives 1.
  own.ignoreParentGroups = true;
  // A fully clear colour drops the box from Collect, while CollectAll still lists it.
  Box(bottom.transform(), "Invisible", {0, 0, 10, 10}).GetComponent<Image>()->SetColor(Color::clear());
  Canvas& off = MakeCanvas("Off", 0, &bottom.transform());
  Box(off.transform(), "O", {0, 0, 10, 10});
  off.SetEnabled(false);
  Canvas& popup = MakeCanvas("Popup", 5, &parent.transform());
  // Sorting by its own order 5 lifts Popup out of P's tree, so Q is drawn last even though Popup
  // is made P's first child below.
  popup.overrideSorting = true;
  Box(popup.transform(), "Q", {0, 0, 10, 10});
  popup.transform().SetAsFirstSibling();

  const std::vector<UiElement> drawn = UiDrawList::Collect();
  EXPECT_EQ(Names(drawn), (std::vector<std::string>{"P", "C", "L", "T", "Q"}));
  EXPECT_EQ(Names(UiDrawList::CollectAll()), (std::vector<std::string>{"P", "C", "L", "Invisible", "T", "Q"}));

  const UiElement& c = Find(drawn, "C");
  EXPECT_FLOAT_EQ(c.alpha, 0.25f);
  EXPECT_EQ(c.tint, disabled.disabledColor);
  const Color d = disabled.disabledColor;
  EXPECT_FLOAT_EQ(c.color.r, d.r);
  EXPECT_FLOAT_EQ(c.color.g, 0);
  // Alpha is the product of image, tint and groups: 0.8 times the disabled colour's alpha times
  // 0.25. Green stays 0 because the image has none to tint.
  EXPECT_FLOAT_EQ(c.color.a, 0.8f * d.a * 0.25f);
  EXPECT_FLOAT_EQ(Find(drawn, "L").alpha, 1.0f);
  EXPECT_EQ(c.canvas, &bottom);
  EXPECT_EQ(Find(drawn, "Q").canvas, &popup);
  // Half-size screen: half a pixel per canvas unit, placed inside P at (100, 100) units.
  EXPECT_EQ(c.pixelScale, (Vector2{0.5f, 0.5f}));
  EXPECT_EQ(c.screenRect, (Rect{50, 50, 50, 50}));
}

}  // namespace
}  // namespace uitest
