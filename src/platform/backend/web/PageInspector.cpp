#include "platform/backend/web/PageInspector.h"

#include <emscripten.h>

#include <string>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Trace.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

// The name locate asks for; the page writes it here before the call.
char g_name[256];

// The text stays valid until the next call; the page copies it out at once.
const char* Hold(std::string text) {
  static std::string held;
  held = std::move(text);
  return held.c_str();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* zorblast_state_dump() { return Hold(engine::StateDump::Collect().dump()); }

EMSCRIPTEN_KEEPALIVE const char* zorblast_locate() {
  const engine::GameObject* object = engine::GameObject::Find(g_name);
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  if (!object || !object->activeInHierarchy() || w <= 0 || h <= 0) return Hold("null");
  const engine::Rect r = engine::ui::RectTransform::FrameOf(*object).ScreenRect();
  nlohmann::json out = {{"x", r.x / w}, {"y", 1 - (r.y + r.height) / h}, {"width", r.width / w}, {"height", r.height / h}};
  return Hold(out.dump());
}

EMSCRIPTEN_KEEPALIVE const char* zorblast_text() {
  const engine::GameObject* object = engine::GameObject::Find(g_name);
  const auto* text = object && object->activeInHierarchy() ? object->GetComponent<engine::ui::Text>() : nullptr;
  return Hold(text ? nlohmann::json(text->text()).dump() : "null");
}

}  // extern "C"

// Sets Module.zorblast; name is the buffer that locate's argument is written into.
EM_JS(void, zorblast_expose, (char* name, int room), {
  Module['zorblast'] = {
    stateDump : function() { return JSON.parse(UTF8ToString(_zorblast_state_dump())); },
    locate : function(wanted) {
      stringToUTF8(String(wanted), name, room);
      return JSON.parse(UTF8ToString(_zorblast_locate()));
    },
    text : function(wanted) {
      stringToUTF8(String(wanted), name, room);
      return JSON.parse(UTF8ToString(_zorblast_text()));
    },
  };
});

namespace engine::web {

void PageInspector::Expose() { zorblast_expose(g_name, static_cast<int>(sizeof g_name)); }

}  // namespace engine::web
