// Hit testing, clicks, scripted presses and what the UI reports having taken.
#include <functional>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiDrawList.h"

namespace uitest {
namespace {

// Two overlapping boxes, A then B, on a canvas; both cover the probe point.
struct Overlap {
  Canvas* canvas;
  GameObject* a;
  GameObject* b;
};
// A spans 100 to 500 and B 200 to 600 on both axes, so this point lies inside both.
const Vector2 kProbe{300, 300};

// B is created last and so starts as the later sibling, on top of A. Call this after Fresh, so
// that no boxes from an earlier case are left to be hit.
Overlap MakeOverlap() {
  Canvas& c = UiFixture::MakeCanvas("Back");
  GameObject& a = UiFixture::Box(c.transform(), "A", {100, 100, 400, 400});
  GameObject& b = UiFixture::Box(c.transform(), "B", {200, 200, 400, 400});
  return {&c, &a, &b};
}

struct HitCase {
  const char* what;
  // Runs once on the new pair. No frame follows before the raycast, so the change has to count at
  // once.
  std::function<void(Overlap&)> change;
  const char* expected;  // "" for no hit
};

using UiHitTest = UiFixture;

// Without a change B wins. An expected "A" therefore means the change moved B below A or took it
// out of hit testing, and an expected "B" means the change must not affect the result.
TEST_F(UiHitTest, PicksTheTopmostTarget) {
  const HitCase cases[] = {
      {"later sibling on top", [](Overlap&) {}, "B"},
      {"sibling order, not creation order", [](Overlap& o) { o.a->transform().SetAsLastSibling(); }, "A"},
      {"a child of the earlier sibling stays below the later sibling",
       [](Overlap& o) { Box(o.a->transform(), "A1", {0, 0, 400, 400}); }, "B"},
      {"inactive object", [](Overlap& o) { o.b->SetActive(false); }, "A"},
      {"object being destroyed", [](Overlap& o) { Destroy(o.b); }, "A"},
      {"disabled image", [](Overlap& o) { o.b->GetComponent<Image>()->SetEnabled(false); }, "A"},
      {"not a raycast target", [](Overlap& o) { o.b->GetComponent<Image>()->raycastTarget = false; }, "A"},
      {"group that lets raycasts through",
       [](Overlap& o) { o.b->AddComponent<CanvasGroup>().blocksRaycasts = false; }, "A"},
      {"non-interactable group still blocks",
       [](Overlap& o) { o.b->AddComponent<CanvasGroup>().interactable = false; }, "B"},
      {"transparent group still blocks", [](Overlap& o) { o.b->AddComponent<CanvasGroup>().SetAlpha(0); }, "B"},
      {"higher canvas created later",
       [](Overlap&) { Box(MakeCanvas("Front", 1).transform(), "C", {0, 0, 1080, 1920}); }, "C"},
      {"lower canvas created later",
       [](Overlap&) { Box(MakeCanvas("Under", -1).transform(), "C", {0, 0, 1080, 1920}); }, "B"},
      {"disabled canvas", [](Overlap& o) { o.canvas->SetEnabled(false); }, ""},
      {"disabled nested canvas hides its subtree",
       [](Overlap& o) {
         Canvas& nested = MakeCanvas("Nested", 0, &o.canvas->transform());
         // The nested canvas has to fill its parent so that N, placed from its corner, covers the
         // probe point.
         nested.GetComponent<RectTransform>()->StretchToParent();
         Box(nested.transform(), "N", {0, 0, 1080, 1920});
         // N is the last sibling and covers the probe, so B can win only because the disabled
         // canvas takes N out with it.
         nested.SetEnabled(false);
       },
       "B"},
      {"nested canvas sorting above its parent tree",
       [](Overlap& o) {
         Canvas& nested = MakeCanvas("Nested", 3, &o.canvas->transform());
         nested.GetComponent<RectTransform>()->StretchToParent();
         nested.overrideSorting = true;
         Box(nested.transform(), "N", {0, 0, 1080, 1920});
         // As first sibling the nested canvas lies below A and B in tree order, so a hit on N can
         // come only from its sorting order of 3.
         nested.transform().SetAsFirstSibling();
       },
       "N"},
  };
  for (const HitCase& c : cases) {
    // Every row starts from an empty scene, so canvases and changes from one row cannot reach the
    // next.
    Fresh();
    Overlap o = MakeOverlap();
    c.change(o);
    EXPECT_EQ(HitName(kProbe), c.expected) << c.what;
  }
  Fresh();
  MakeOverlap();
  // (150, 150) is inside A but short of B, which starts at 200. (700, 700) is beyond both, since B
  // ends at 600.
  EXPECT_EQ(HitName({150, 150}), "A");
  EXPECT_EQ(HitName({700, 700}), "");
}

// A button "Ok" whose press area is its label (a child raycast target), a plain image "Plain", and a
// second button "Far".
const Vector2 kOk{150, 150}, kPlain{550, 150}, kFar{950, 150};

struct ClickStep {
  PointerEvent::Type type;
  Vector2 at;
  int pointer = 0;
  // Runs a frame after this step. A step without it stays queued and is handled in the same frame
  // as the next one, which is how a row puts down and up together. The last step of a row must set
  // it, or its event is never handled.
  bool frameAfter = false;
};
struct ClickCase {
  const char* what;
  // Runs on the finished scene, with listeners attached and nothing queued yet.
  std::function<void(GameObject& ok)> before;  // before the steps
  std::function<void(GameObject& ok)> between;  // after the first step's frame, if it has one
  std::vector<ClickStep> steps;
  // How often each button's listener must have run once all steps are done.
  int okClicks, farClicks;
};

using UiButton = UiFixture;

// A click needs a down and an up from the same pointer on the same button, and the button has to
// be usable at both moments. The rows break one of these conditions at a time, apart from the
// first two and the last, which must click.
TEST_F(UiButton, ClickNeedsDownAndUpOnTheSameInteractableButton) {
  using T = PointerEvent::Type;
  const auto nothing = [](GameObject&) {};
  // The two numbers closing each row are the expected clicks on Ok and Far. In the last row the
  // label carries a disabled Button of its own, which must not swallow the press, so Ok above it
  // still gets its one click.
  const ClickCase cases[] = {
      {"down and up in one frame", nothing, nothing, {{T::Down, kOk}, {T::Up, kOk, 0, true}}, 1, 0},
      {"down and up frames apart", nothing, nothing, {{T::Down, kOk, 0, true}, {T::Up, kOk, 0, true}}, 1, 0},
      {"up elsewhere", nothing, nothing, {{T::Down, kOk}, {T::Up, kPlain, 0, true}}, 0, 0},
      {"down elsewhere", nothing, nothing, {{T::Down, kPlain}, {T::Up, kOk, 0, true}}, 0, 0},
      {"down on one button, up on another", nothing, nothing, {{T::Down, kOk}, {T::Up, kFar, 0, true}}, 0, 0},
      {"another pointer's up", nothing, nothing, {{T::Down, kOk, 1}, {T::Up, kOk, 2, true}}, 0, 0},
      {"not interactable", [](GameObject& ok) { ok.GetComponent<Button>()->interactable = false; }, nothing,
       {{T::Down, kOk}, {T::Up, kOk, 0, true}}, 0, 0},
      {"group above not interactable",
       [](GameObject& ok) { ok.transform().parent()->gameObject().AddComponent<CanvasGroup>().interactable = false; },
       nothing, {{T::Down, kOk}, {T::Up, kOk, 0, true}}, 0, 0},
      {"disabled while held", nothing, [](GameObject& ok) { ok.GetComponent<Button>()->interactable = false; },
       {{T::Down, kOk, 0, true}, {T::Up, kOk, 0, true}}, 0, 0},
      {"hidden while held", nothing, [](GameObject& ok) { ok.SetActive(false); },
       {{T::Down, kOk, 0, true}, {T::Up, kOk, 0, true}}, 0, 0},
      {"interactable only at the up", [](GameObject& ok) { ok.GetComponent<Button>()->interactable = false; },
       [](GameObject& ok) { ok.GetComponent<Button>()->interactable = true; },
       {{T::Down, kOk, 0, true}, {T::Up, kOk, 0, true}}, 0, 0},
      {"a disabled widget passes the press up",
       [](GameObject& ok) { ok.transform().GetChild(0)->gameObject().AddComponent<Button>().SetEnabled(false); },
       nothing, {{T::Down, kOk}, {T::Up, kOk, 0, true}}, 1, 0},
  };
  for (const ClickCase& c : cases) {
    Fresh();
    Canvas& canvas = MakeCanvas();
    // The row object gives both buttons a common parent below the canvas, where one case adds a
    // group that is not interactable.
    GameObject& row = Scene::Active().Create("row", &canvas.transform());
    GameObject& ok = Box(row.transform(), "Ok", {100, 100, 200, 200});
    // With Ok's own image out of hit testing, a press lands on the label and has to find the
    // Button on the label's parent.
    ok.GetComponent<Image>()->raycastTarget = false;
    GameObject& label = Scene::Active().Create("Label", &ok.transform());
    label.AddComponent<Text>().raycastTarget = true;
    Box(row.transform(), "Plain", {500, 100, 200, 200});
    GameObject& far = Box(row.transform(), "Far", {900, 100, 100, 100});
    int okClicks = 0, farClicks = 0;
    ok.AddComponent<Button>().onClick.AddListener([&] { ++okClicks; });
    far.AddComponent<Button>().onClick.AddListener([&] { ++farClicks; });
    c.before(ok);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      Pointer(c.steps[i].type, c.steps[i].at, c.steps[i].pointer);
      if (!c.steps[i].frameAfter) continue;
      Frame();
      // Only the first step can be followed by this change, and only if it ran a frame. The button
      // is then already held down, so a row that uses it must set frameAfter on its first step.
      if (i == 0) c.between(ok);
    }
    EXPECT_EQ(okClicks, c.okClicks) << c.what;
    EXPECT_EQ(farClicks, c.farClicks) << c.what;
  }
}

// The panel has no button, so this shows that any raycast target under a press is enough for the
// UI to take it. The panel ends at x 540: the press at 800 misses it and the one at 100 hits.
TEST_F(UiButton, ReportsWhichPressesTheUiTook) {
  Canvas& canvas = MakeCanvas();
  Box(canvas.transform(), "Panel", {0, 0, 540, 1920});
  Pointer(PointerEvent::Type::Down, {800, 500});
  Frame();
  EXPECT_FALSE(EventSystem::PointerDownTakenThisFrame());
  EXPECT_FALSE(EventSystem::EventTakenByUI(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));  // game input still sees it

  Pointer(PointerEvent::Type::Up, {800, 500});
  Pointer(PointerEvent::Type::Down, {100, 500});
  Frame();
  EXPECT_TRUE(EventSystem::PointerDownTakenThisFrame());
  // The argument is the event's position in this frame's queue. Event 0 is the up at 800, event 1
  // is the down on the panel, and 2 is past the end and reads as not taken.
  EXPECT_FALSE(EventSystem::EventTakenByUI(0));
  EXPECT_TRUE(EventSystem::EventTakenByUI(1));
  EXPECT_FALSE(EventSystem::EventTakenByUI(2));
  EXPECT_TRUE(EventSystem::IsPointerOverUI({100, 500}));
  EXPECT_FALSE(EventSystem::IsPointerOverUI({800, 500}));

  // A frame without input clears the flag, so a press is reported for one frame only.
  Frame();
  EXPECT_FALSE(EventSystem::PointerDownTakenThisFrame());
}

// Six buttons share the name and the same spot. Numbers 0 to 3 each have one thing that rules them
// out: inactive, not interactable, under a disabled canvas, or in a group that lets raycasts
// through. Number 4 is the first one left, and 5 shows that the search stops there.
TEST_F(UiButton, PressByNameClicksTheFirstReachableButtonOfThatName) {
  Canvas& canvas = MakeCanvas();
  Canvas& hidden = MakeCanvas("Hidden", 0, &canvas.transform());
  hidden.SetEnabled(false);
  std::vector<int> clicked;
  auto button = [&](Transform& parent, int id) -> GameObject& {
    GameObject& go = Box(parent, "Play", {0, 0, 10, 10});
    // The id is captured by value because the listener outlives this call, while the list lives as
    // long as the test.
    go.AddComponent<Button>().onClick.AddListener([&clicked, id] { clicked.push_back(id); });
    return go;
  };
  button(canvas.transform(), 0).SetActive(false);
  button(canvas.transform(), 1).GetComponent<Button>()->interactable = false;
  button(hidden.transform(), 2);
  button(canvas.transform(), 3).AddComponent<CanvasGroup>().blocksRaycasts = false;
  button(canvas.transform(), 4);
  button(canvas.transform(), 5);

  EXPECT_TRUE(EventSystem::PressButtonByName("Play"));
  // The click has already happened when the call returns; no frame is needed. An unknown name
  // returns false and clicks nothing.
  EXPECT_EQ(clicked, std::vector<int>{4});
  EXPECT_FALSE(EventSystem::PressButtonByName("Stop"));
  EXPECT_EQ(clicked, std::vector<int>{4});
}

TEST_F(UiButton, TintFollowsPressAndInteractability) {
  Canvas& canvas = MakeCanvas();
  GameObject& go = Box(canvas.transform(), "Ok", {0, 0, 100, 100});
  Button& b = go.AddComponent<Button>();
  // Ok's image is the only thing drawn, so it is element 0. The list is collected again on each
  // call, so changes to the group or the transition show without a frame, while a press shows only
  // after one.
  auto tint = [] { return UiDrawList::Collect().at(0).tint; };
  EXPECT_EQ(tint(), b.normalColor);
  Pointer(PointerEvent::Type::Down, {50, 50});
  Frame();
  EXPECT_TRUE(b.isPressed());
  EXPECT_EQ(tint(), b.pressedColor);
  Pointer(PointerEvent::Type::Up, {50, 50});
  Frame();
  EXPECT_EQ(tint(), b.normalColor);
  go.AddComponent<CanvasGroup>().interactable = false;
  EXPECT_EQ(tint(), b.disabledColor);
  // Without a transition the state colours are not used, so the tint is white although the button
  // is still not interactable.
  b.transition = Selectable::Transition::None;
  EXPECT_EQ(tint(), Color::white());
}

using UiToggle = UiFixture;

// The toggle starts on, so the first tap turns it off and the scripted press turns it on again.
TEST_F(UiToggle, ClickFlipsAndShowsTheCheckMark) {
  Canvas& canvas = MakeCanvas();
  GameObject& go = Box(canvas.transform(), "Sound", {0, 0, 100, 100});
  GameObject& check = Box(go.transform(), "Check", {0, 0, 50, 50});
  check.GetComponent<Image>()->raycastTarget = false;
  Toggle& t = go.AddComponent<Toggle>();
  // The toggle enables and disables this graphic to match its value.
  t.graphic = check.GetComponent<Image>();
  std::vector<bool> changes;
  t.onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  Tap({50, 50});
  EXPECT_FALSE(t.isOn());
  EXPECT_FALSE(check.GetComponent<Image>()->enabled());
  EXPECT_TRUE(EventSystem::PressButtonByName("Sound"));
  EXPECT_TRUE(t.isOn());
  EXPECT_TRUE(check.GetComponent<Image>()->enabled());
  // Setting the value it already has notifies nobody, so the list stays at the two real changes.
  t.SetIsOn(true);
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace uitest
