/*
 * Creates the game objects a Layout describes, then looks them up again by name or path for the
 * code that adds behaviour. The constructor makes the objects with their widgets in file order and
 * attaches animators in a second pass. The lookups turn a name into a layout index and use that
 * same index in objects_, so the two lists must stay in step. Finish comes last and switches off
 * the objects that start inactive.
 */
#include "scenes/LayoutBinder.h"

#include "data/Util.h"
#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/store/DataError.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "screens/KelvaranButton.h"

namespace scenes {
using namespace engine;

namespace {
// Shared by the host and the created objects. With resolveTexts off, a keyed text starts empty
// instead of asking for a translation; a literal is written either way.
void AddWidgets(GameObject& obj, const LayoutObject& o, bool resolveTexts) {
  auto& rt = obj.AddComponent<ui::RectTransform>();
  if (o.stretch) {
    rt.StretchToParent();
  } else {
    // Both anchors sit on one point, so the size from the file is used as it is and does not
    // follow the parent's.
    rt.anchorMin = rt.anchorMax = o.anchor;
    rt.pivot = o.pivot;
    rt.anchoredPosition = o.position;
    rt.sizeDelta = o.size;
  }
  if (o.image) {
    auto& img = obj.AddComponent<ui::Image>();
    img.SetSprite(o.image->sprite);
    img.SetColor(o.image->color);
    img.type = o.image->type;
    img.fillMethod = o.image->fill;
    img.fillOrigin = o.image->fillOrigin;
    img.SetFillAmount(o.image->fillAmount);
    img.raycastTarget = o.image->raycast;
  }
  if (o.text) {
    auto& t = obj.AddComponent<ui::Text>();
    const bool keyed = !o.text->key.empty();
    t.SetText(keyed ? (resolveTexts ? Kelvaran::Util::LocalizedText(o.text->key) : std::string()) : o.text->value);
    t.fontSize = o.text->size;
    t.SetColor(o.text->color);
    t.font = o.text->font;
    t.fontStyle = o.text->style;
    t.alignment = o.text->align;
    t.raycastTarget = o.text->raycast;
  }
  if (!o.button.empty()) {
    obj.AddComponent<ui::Button>();
    if (o.button == "standard") obj.AddComponent<Kelvaran::KelvaranButton>();  // click sound and shake
  }
  if (o.stackSpacing) obj.AddComponent<ui::VerticalLayoutGroup>().spacing = *o.stackSpacing;
}
}  // namespace

LayoutBinder::LayoutBinder(const std::string& name, GameObject& host) : LayoutBinder(Layout::Load(name), host, {}) {}

LayoutBinder::LayoutBinder(const std::string& name, GameObject& host, Options options)
    : LayoutBinder(Layout::Load(name), host, options) {}

LayoutBinder::LayoutBinder(Layout layout, GameObject& host, Options options) : layout_(std::move(layout)) {
  const auto& objects = layout_.objects();
  for (const LayoutObject& o : objects) {
    // True for the first object alone, since objects_ gains an entry on each pass. Later objects
    // may name the host as parent or leave the parent out; both hang from it.
    if (options.onHost && objects_.empty()) {
      if (!o.parent.empty() || o.name != host.name())
        throw DataError(layout_.Where(o.name) + ", field 'name': the first object stands for \"" + host.name() + "\"");
      AddWidgets(host, o, options.resolveTexts);
      objects_.emplace_back(&host);
      continue;
    }
    // The stored parent is a full path, so Find returns the exact match, and the parent's entry is
    // already in objects_ because parents come earlier in the file.
    Transform* parent = o.parent.empty() ? &host.transform() : &objects_[layout_.Find(o.parent)]->transform();
    GameObject& obj = host.scene().Create(o.name, parent);
    AddWidgets(obj, o, options.resolveTexts);
    objects_.emplace_back(&obj);
  }
  // Animators last: their tracks name children, which now all exist.
  for (size_t i = 0; i < objects.size(); ++i) {
    if (objects[i].animator.empty()) continue;
    auto& animator = objects_[i]->AddComponent<Animator>();
    if (!animator.SetController(objects[i].animator))
      throw DataError(layout_.Where(objects[i].path) + ", field 'animator': no animation controller \"" +
                      objects[i].animator + "\"");
  }
}

const LayoutObject& LayoutBinder::Data(std::string_view nameOrPath) const {
  return layout_.objects()[layout_.Find(nameOrPath)];
}

void LayoutBinder::Missing(std::string_view nameOrPath, const char* field) const {
  throw DataError(layout_.Where(nameOrPath) + ", field '" + field + "': missing, and the code needs it");
}

GameObject& LayoutBinder::Object(std::string_view nameOrPath) const { return *objects_[layout_.Find(nameOrPath)]; }

ui::Image& LayoutBinder::Image(std::string_view nameOrPath) const {
  // The layout is asked before the component is fetched, so a missing widget is reported with its
  // file, object and field instead of giving a null pointer to dereference.
  if (!Data(nameOrPath).image) Missing(nameOrPath, "image");
  return *Object(nameOrPath).GetComponent<ui::Image>();
}

ui::Text& LayoutBinder::Text(std::string_view nameOrPath) const {
  if (!Data(nameOrPath).text) Missing(nameOrPath, "text");
  return *Object(nameOrPath).GetComponent<ui::Text>();
}

ui::Button& LayoutBinder::Button(std::string_view nameOrPath) const {
  if (Data(nameOrPath).button.empty()) Missing(nameOrPath, "button");
  return *Object(nameOrPath).GetComponent<ui::Button>();
}

// Adds to the listeners already there, so two calls for one button run both callbacks.
ui::Button& LayoutBinder::OnClick(std::string_view nameOrPath, std::function<void()> onClick) const {
  ui::Button& button = Button(nameOrPath);
  button.onClick.AddListener(std::move(onClick));
  return button;
}

// The reference points into this binder's layout; copy the key if it must outlive the binder.
const std::string& LayoutBinder::TextKey(std::string_view nameOrPath) const {
  const LayoutObject& o = Data(nameOrPath);
  if (!o.text || o.text->key.empty()) Missing(nameOrPath, "text.key");
  return o.text->key;
}

void LayoutBinder::Finish() {
  // Parents come before children in the file, so walking backwards switches off each child before
  // its parent. With three objects the index runs 2, 1, 0, and an empty list skips the loop. An
  // object whose Ref has gone empty is passed over.
  for (size_t i = objects_.size(); i-- > 0;)
    if (!layout_.objects()[i].active && objects_[i]) objects_[i]->SetActive(false);
}

}  // namespace scenes
