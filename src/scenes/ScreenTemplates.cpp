#include "scenes/ScreenTemplates.h"

#include <string>

#include <nlohmann/json.hpp>

#include "data/Util.h"
#include "platform/core/Debug.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/LayoutBinder.h"
#include "screens/PageView.h"
#include "screens/TutorialPanel.h"

namespace scenes {
using namespace engine;
using namespace Kelvaran;

namespace {
// The page dots sit side by side, centred under the pages, this far apart (canvas units).
constexpr float kDotSpacing = 60;

// One page (layout tutorial_page): a picture, a heading and a few lines, each named in the template's data.
GameObject& BuildTutorialPage(GameObject& holder, size_t index, const nlohmann::json& data) {
  LayoutBinder view("tutorial_page", holder);
  GameObject& page = view.Object("page");
  page.SetName("page_" + std::to_string(index));
  if (data.is_object()) {
    const auto text = [&data](const char* field) { return Util::LocalizedText(data.value(field, std::string())); };
    view.Image("picture").SetSprite(data.value("picture", std::string()));
    view.Text("title").SetText(text("title"));
    view.Text("text").SetText(text("text"));
  }
  view.Finish();
  return page;
}

// The pages come from the template's data ({"pages": [{"picture", "title", "text"}, ...]}), which the
// asset bundle carries: new pages need no new code. The window is layout tutorial.
void BuildTutorial(GameObject& root, const Template& self) {
  LayoutBinder view("tutorial", root, {.onHost = true});
  auto& tutorial = root.AddComponent<TutorialPanel>();
  auto& pages = root.AddComponent<PageView>();
  const nlohmann::json& list = self.data().contains("pages") ? self.data()["pages"] : nlohmann::json::array();
  if (!list.is_array() || list.empty()) Debug::LogWarning("the tutorial template has no pages");
  for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
    pages.pages.push_back(&BuildTutorialPage(view.Object("pages"), i, list[i]));
    LayoutBinder dot("tutorial_dot", view.Object("dots"));
    dot.Object("dot").SetName("dot_" + std::to_string(i));
    dot.Object("dot").GetComponent<ui::RectTransform>()->anchoredPosition.x =
        (static_cast<float>(i) - static_cast<float>(list.size() - 1) / 2) * kDotSpacing;
    pages.dots.push_back(&dot.Image("dot"));
  }
  pages.nextLabel = &view.Text("TutorialNextButton/label");
  view.OnClick("TutorialNextButton", [&pages] { pages.Next(); });
  pages.nextText = Util::LocalizedText("ui_next");
  pages.finishText = Util::LocalizedText("ui_got_it");
  pages.onFinished = [&tutorial] { tutorial.CloseTutorial(); };
  view.OnClick("TutorialCloseButton", [&tutorial] { tutorial.BackAction(); });
  view.Finish();
}
}  // namespace

void RegisterScreenTemplates() { Templates::Register(Template(TutorialPanel::TEMPLATE_NAME, BuildTutorial)); }

}  // namespace scenes
