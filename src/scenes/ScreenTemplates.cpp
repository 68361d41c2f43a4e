#include "scenes/ScreenTemplates.h"

#include <string>

#include <nlohmann/json.hpp>

#include "data/Util.h"
#include "platform/core/Debug.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/SceneKit.h"
#include "screens/PageView.h"
#include "screens/TutorialPanel.h"

namespace scenes {
using namespace engine;
using namespace Kelvaran;

namespace {
// One page: a picture, a heading and a few lines, each named in the template's data.
void BuildTutorialPage(GameObject& page, const nlohmann::json& data) {
  const auto text = [&data](const char* field) { return Util::LocalizedText(data.value(field, std::string())); };
  UiImage(UiRect(page, "picture", {0.5f, 1}, {0, -190}, {800, 560}), data.value("picture", std::string())).raycastTarget = false;
  UiText(UiRect(page, "title", {0.5f, 1}, {0, -780}, {820, 100}), text("title"), 64, Color::FromHex("ffd23f"));
  auto& body = UiText(UiRect(page, "text", {0.5f, 1}, {0, -890}, {800, 240}), text("text"), 46);
  body.alignment = ui::TextAnchor::UpperCenter;
}

// The pages come from the template's data ({"pages": [{"picture", "title", "text"}, ...]}), which the
// asset bundle carries: new pages need no new code.
void BuildTutorial(GameObject& root, const Template& self) {
  root.AddComponent<ui::RectTransform>().StretchToParent();
  auto& tutorial = root.AddComponent<TutorialPanel>();
  GameObject& window = UiWindow(root, {940, 1500}, Util::LocalizedText("ui_tutorial"));
  auto& pages = root.AddComponent<PageView>();
  const nlohmann::json& list = self.data().contains("pages") ? self.data()["pages"] : nlohmann::json::array();
  if (!list.is_array() || list.empty()) Debug::LogWarning("the tutorial template has no pages");
  for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
    GameObject& page = UiStretch(window, "page_" + std::to_string(i));
    if (list[i].is_object()) BuildTutorialPage(page, list[i]);
    pages.pages.push_back(&page);
    const float x = (static_cast<float>(i) - static_cast<float>(list.size() - 1) / 2) * 60;
    auto& dot = UiImage(UiRect(window, "dot_" + std::to_string(i), {0.5f, 0}, {x, 250}, {34, 34}), "ui_slot_on");
    dot.raycastTarget = false;
    pages.dots.push_back(&dot);
  }
  auto& next = UiButton(window, "TutorialNextButton", "", {0.5f, 0}, {0, 60}, {560, 160}, [&pages] { pages.Next(); });
  pages.nextLabel = &UiText(UiStretch(next.gameObject(), "label"), "", 64);
  pages.nextText = Util::LocalizedText("ui_next");
  pages.finishText = Util::LocalizedText("ui_got_it");
  pages.onFinished = [&tutorial] { tutorial.CloseTutorial(); };
  UiCloseButton(window, "TutorialCloseButton", [&tutorial] { tutorial.BackAction(); });
  root.SetActive(false);
}
}  // namespace

void RegisterScreenTemplates() { Templates::Register(Template(TutorialPanel::TEMPLATE_NAME, BuildTutorial)); }

}  // namespace scenes
