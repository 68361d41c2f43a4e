// Every screen's layout laid out on a 1080x1920 screen in English and in Korean, its texts measured with
// the fonts the window draws them in: no text spills out of its rect or runs under a button it is not
// part of, no two buttons overlap, and no button crowds the advertisement banner of the screens that
// show one. The rewarded advertisement's title keeps clear of its Skip button on phone and tablet shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/anim/AnimatorController.h"
#include "platform/backend/sdl/FontMetrics.h"
#include "platform/core/Input.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Scene.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Localization.h"
#include "platform/services/Overlay.h"
#include "platform/store/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMetrics.h"
#include "scenes/Layout.h"
#include "scenes/LayoutBinder.h"
#include "scenes/Palette.h"
#include "support/ProcessState.h"

namespace {
using engine::Rect;
using engine::ui::TextBlock;

// Half a unit of slack: measured widths are whole pixels, rects are not.
constexpr float kSlack = 0.5f;
// The room kept free above the bottom banner, so that a press meant for a button does not land on the
// advertisement. The home screen and the run show the banner and nothing hides it again, so it stays up
// over every screen after the first home screen: only the loading scene's comes before it.
const std::set<std::string> kBeforeBanner = {"loading"};
constexpr float kBannerClearance = 60;
// Panels that open over another one that stays shown: {lower, upper}; and the distance kept between a
// button of the upper one and what shows of a button of the lower one.
const std::vector<std::pair<std::string, std::string>> kOpenedOver = {
    {"settings", "social_share"}, {"settings", "language"}, {"settings", "coupon"}};
constexpr float kStackClearance = 40;

bool Overlap(const Rect& a, const Rect& b) {
  return std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x) > kSlack &&
         std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y) > kSlack;
}

Rect Grown(const Rect& r, float by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

// The parts of r that none of the covers hide.
std::vector<Rect> Uncovered(const Rect& r, const std::vector<Rect>& covers) {
  std::vector<Rect> parts = {r};
  for (const Rect& c : covers) {
    std::vector<Rect> next;
    for (const Rect& p : parts) {
      if (!Overlap(p, c)) {
        next.push_back(p);
        continue;
      }
      if (p.y < c.y) next.push_back({p.x, p.y, p.width, c.y - p.y});
      if (p.yMax() > c.yMax()) next.push_back({p.x, c.yMax(), p.width, p.yMax() - c.yMax()});
      const float y0 = std::max(p.y, c.y), y1 = std::min(p.yMax(), c.yMax());
      if (p.x < c.x) next.push_back({p.x, y0, c.x - p.x, y1 - y0});
      if (p.xMax() > c.xMax()) next.push_back({c.xMax(), y0, p.xMax() - c.xMax(), y1 - y0});
    }
    parts = std::move(next);
  }
  std::erase_if(parts, [](const Rect& p) { return p.width <= kSlack || p.height <= kSlack; });
  return parts;
}

std::string Show(const Rect& r) {
  std::ostringstream s;
  s << std::lround(r.width) << "x" << std::lround(r.height) << " at (" << std::lround(r.x) << ", "
    << std::lround(r.y) << ")";
  return s.str();
}

bool IsAncestor(const engine::GameObject& maybe, const engine::GameObject& of) {
  for (const engine::Transform* t = of.transform().parent(); t; t = t->parent())
    if (&t->gameObject() == &maybe) return true;
  return false;
}

std::vector<std::string> LayoutNames() {
  std::vector<std::string> names;
  const std::filesystem::path dir = std::filesystem::path(ZORBLAST_TEST_FIXTURES) / ".." / "assets" / "layouts";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string file = entry.path().filename().string();
    const std::string suffix = ".layout.json";
    if (file.size() > suffix.size() && file.ends_with(suffix)) names.push_back(file.substr(0, file.size() - suffix.size()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

class LayoutCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    engine::Screen::SetSize(1080, 1920);
    // Screens start their animators, which read the packed controllers as the game does.
    engine::AnimatorController::SetLoader([](std::string_view controller) {
      return engine::Resources::LoadText(std::string(controller) + ".anim");
    });
    metrics_ = engine::OpenFontMetrics();
  }
  void TearDown() override {
    engine::ads::MobileAds::Configure({});
    engine::MainThreadDispatcher::SetDeterministic(false);
    engine::AnimatorController::SetLoader(nullptr);
    engine::Localization::Reset();
    testsupport::ResetProcessState();
  }

  struct Item {
    std::string path;
    const engine::GameObject* object;
    Rect rect;
    std::string hiddenGroup;  // the path of the part that starts hidden and holds it; empty if none
  };
  struct Checked {
    std::vector<std::string> faults;  // one line each
    std::vector<Item> buttons;        // their objects are gone once checked
    std::vector<Rect> covers;         // its images, but for backdrops stretched over the screen
  };

  // One layout in the current language.
  Checked Check(const std::string& name, scenes::Layout layout) {
    engine::GameObject& canvas = engine::Scene::Active().Create("Canvas");
    auto& c = canvas.AddComponent<engine::ui::Canvas>();
    c.matchWidthOrHeight = 0.5f;
    canvas.AddComponent<engine::ui::RectTransform>().StretchToParent();
    // Every layout is built on a host of its first object's name: a template's root is that host, and a
    // screen's first object lays out the same on it as under the canvas.
    engine::GameObject& host = engine::Scene::Active().Create(layout.objects().front().name, &canvas.transform());
    scenes::LayoutBinder view(std::move(layout), host, {.onHost = true});

    std::vector<Item> buttons, texts;
    std::vector<std::string> faults;
    std::vector<Rect> covers;
    const std::string at = name + " (" + engine::Localization::currentLanguage() + "): ";
    const auto& objects = view.layout().objects();
    for (size_t i = 0; i < objects.size(); ++i) {
      const scenes::LayoutObject& o = objects[i];
      engine::GameObject& obj = view.Object(o.path);
      const Rect rect = engine::ui::RectTransform::FrameOf(obj).ScreenRect();
      // A part that starts hidden shows instead of what it covers (the maximum level in place of the
      // buy button, one costume grade's controls in place of the other's): it is checked only against
      // its own objects. The first object is the screen itself.
      std::string hiddenGroup;
      for (size_t j = 1; j < objects.size(); ++j)
        if (!objects[j].active && (o.path == objects[j].path || o.path.starts_with(objects[j].path + "/")))
          hiddenGroup = objects[j].path;
      if (obj.GetComponent<engine::ui::Image>() && !o.stretch) covers.push_back(rect);
      // A stretched press area (a tap anywhere) lies under its screen by design.
      if (obj.GetComponent<engine::ui::Button>() && !o.stretch) buttons.push_back({o.path, &obj, rect, hiddenGroup});
      const engine::ui::Text* text = obj.GetComponent<engine::ui::Text>();
      if (!text || text->text().empty()) continue;
      const TextBlock block = metrics_->Measure(*text, rect.width);
      if (block.width > rect.width + kSlack || block.height > rect.height + kSlack)
        faults.push_back(at + "text '" + o.path + "' \"" + text->text() + "\" takes " +
                         Show({0, 0, block.width, block.height}) + " in its box of " + Show(rect));
      texts.push_back({o.path, &obj, engine::ui::PlaceBlock(block, rect, text->alignment), hiddenGroup});
    }
    const auto apart = [](const Item& a, const Item& b) { return a.hiddenGroup != b.hiddenGroup; };
    for (size_t i = 0; i < buttons.size(); ++i)
      for (size_t j = i + 1; j < buttons.size(); ++j) {
        const Item &a = buttons[i], &b = buttons[j];
        // Buttons on the very same rect are alternatives the screen swaps (signed out / signed in).
        if (a.rect == b.rect || apart(a, b) || IsAncestor(*a.object, *b.object) || IsAncestor(*b.object, *a.object))
          continue;
        if (Overlap(a.rect, b.rect))
          faults.push_back(at + "button '" + a.path + "' " + Show(a.rect) + " overlaps button '" + b.path + "' " +
                           Show(b.rect));
      }
    for (const Item& t : texts)
      for (const Item& b : buttons)
        if (b.object != t.object && !apart(t, b) && !IsAncestor(*b.object, *t.object) && Overlap(t.rect, b.rect))
          faults.push_back(at + "text '" + t.path + "' drawn " + Show(t.rect) + " runs under button '" + b.path +
                           "' " + Show(b.rect));
    if (!kBeforeBanner.contains(name)) {
      const Rect keepFree{0, 0, 1080, engine::Overlay::kBannerHeight * 1920 + kBannerClearance};
      for (const Item& b : buttons)
        if (Overlap(b.rect, keepFree))
          faults.push_back(at + "button '" + b.path + "' " + Show(b.rect) + " is within " +
                           std::to_string(static_cast<int>(kBannerClearance)) + " of the banner");
    }
    engine::Destroy(&canvas);
    for (Item& b : buttons) b.object = nullptr;
    return {faults, buttons, covers};
  }
  std::vector<std::string> Faults(const std::string& name, scenes::Layout layout) {
    return Check(name, std::move(layout)).faults;
  }

  std::unique_ptr<engine::ui::TextMetrics> metrics_;
};

TEST_F(LayoutCheck, EveryScreenFitsItsTextsAndKeepsItsButtonsApartInEveryLanguage) {
  ASSERT_TRUE(metrics_) << "the game's font (NanumGothic) is needed to measure the texts";
  const std::vector<std::string> names = LayoutNames();
  ASSERT_TRUE(std::find(names.begin(), names.end(), "quit") != names.end()) << "layouts not found";
  std::vector<std::string> faults;
  for (const char* language : {"en", "ko"}) {
    engine::Localization::SetCurrentLanguage(language);
    ASSERT_EQ(engine::Localization::currentLanguage(), language);
    std::map<std::string, Checked> screens;
    for (const std::string& name : names) {
      Checked checked = Check(name, scenes::Layout::Load(name));
      faults.insert(faults.end(), checked.faults.begin(), checked.faults.end());
      screens[name] = std::move(checked);
    }
    // A panel opened over another shows the lower one dimmed through its backdrop: what its window leaves
    // visible of a lower button keeps a clear distance from its buttons (two close buttons one on the
    // other read as one doubled control).
    for (const auto& [lower, upper] : kOpenedOver)
      for (const Item& u : screens[upper].buttons)
        for (const Item& l : screens[lower].buttons)
          if (std::ranges::any_of(Uncovered(l.rect, screens[upper].covers), [&u](const Rect& part) {
                return Overlap(Grown(part, kStackClearance), u.rect);
              }))
            faults.push_back(upper + " (" + language + ") over " + lower + ": button '" + u.path + "' " + Show(u.rect) +
                             " crowds what shows of button '" + l.path + "' " + Show(l.rect));
  }
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:" << all;
}

// The check itself, on a small panel: a title under the close button, a message too long for its box
// and two buttons on top of each other are each found; the tidied panel passes.
TEST_F(LayoutCheck, FindsTextsTooLongOrUnderAButtonAndOverlappingButtons) {
  ASSERT_TRUE(metrics_);
  const scenes::Palette palette = scenes::Palette::Parse(R"({"colors": {"gold": "#ffd23f"}})");
  const auto panel = [&palette](const std::string& title, const std::string& message, int secondY) {
    return scenes::Layout::Parse("probe.layout.json", R"({"objects": [
        {"name": "Panel", "stretch": true},
        {"name": "title", "parent": "Panel", "anchor": [0.5, 1], "position": [0, -50], "size": [700, 130],
         "text": {"value": ")" + title + R"(", "size": 72, "color": "gold"}},
        {"name": "CloseButton", "parent": "Panel", "anchor": [0.5, 1], "pivot": [1, 1], "position": [450, -30],
         "size": [130, 130], "button": "plain"},
        {"name": "message", "parent": "Panel", "anchor": [0.5, 0.5], "size": [500, 60],
         "text": {"value": ")" + message + R"(", "size": 44}},
        {"name": "First", "parent": "Panel", "anchor": [0.5, 0.5], "position": [0, -200], "size": [600, 150], "button": "plain"},
        {"name": "Second", "parent": "Panel", "anchor": [0.5, 0.5], "position": [0, )" + std::to_string(secondY) +
                                                   R"(], "size": [600, 150], "button": "plain"}]})",
                                 palette);
  };
  const std::vector<std::string> faults =
      Faults("probe", panel("OUR OTHER GAMES", "More from the makers of the game you play", -300));
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  ASSERT_EQ(faults.size(), 3u) << all;
  EXPECT_NE(all.find("text 'Panel/title' drawn"), std::string::npos) << all;
  EXPECT_NE(all.find("runs under button 'Panel/CloseButton'"), std::string::npos) << all;
  EXPECT_NE(all.find("text 'Panel/message' \"More from"), std::string::npos) << all;
  EXPECT_NE(all.find("button 'Panel/First' 600x150 at (240, 685) overlaps button 'Panel/Second'"), std::string::npos) << all;
  EXPECT_EQ(Faults("probe", panel("OTHER GAMES", "More games", -400)), std::vector<std::string>{});
}

// The rewarded advertisement as the ad network shows it, on a phone, a tall phone and a tablet.
TEST_F(LayoutCheck, TheRewardedAdvertisementTitleStaysInItsAreaClearOfItsButtons) {
  ASSERT_TRUE(metrics_);
  engine::MainThreadDispatcher::SetDeterministic(true);
  engine::ads::NetworkSettings settings;
  settings.fillRate = 1;
  settings.failureRate = 0;
  settings.latencySeconds = 0;
  engine::ads::MobileAds::Configure(settings);
  engine::ads::RewardedAd ad("rewarded");
  ad.LoadAd({});
  engine::Engine::Tick(1.0 / 60);
  ASSERT_TRUE(ad.IsLoaded());
  ad.Show();
  const std::shared_ptr<engine::OverlayView> view = engine::Overlay::Top();
  ASSERT_TRUE(view);
  struct Shape {
    int w, h;
  };
  for (const Shape s : {Shape{1080, 1920}, Shape{1080, 2400}, Shape{1536, 2048}, Shape{540, 960}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    engine::Screen::SetSize(s.w, s.h);
    const float k = engine::Overlay::UnitScale();
    const Rect area = engine::Overlay::TitleArea(*view);
    engine::ui::Text title;
    title.fontSize = engine::Overlay::kTitleTextSize;
    title.fontStyle = engine::ui::FontStyle::Bold;
    title.SetText(view->title);
    const TextBlock block = metrics_->Measure(title, area.width / k);
    EXPECT_LE(block.width * k, area.width + kSlack) << view->title;
    EXPECT_LE(block.height * k, area.height + kSlack) << view->title << " takes " << block.lines << " lines";
    for (const engine::OverlayView::Button& b : view->buttons)
      EXPECT_FALSE(Overlap(area, engine::Overlay::PixelArea(b.area))) << b.name;
  }
  engine::Overlay::Close(view);
}

}  // namespace
