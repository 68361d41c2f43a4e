// LayoutBinder: builds a Layout's objects under a host object and hands them to the screen's builder by
// name, which then adds the behaviour. A name the code asks for and the layout lacks (or a widget the
// object lacks) is a DataError naming the layout file and the object, never a silent default.
//
//   LayoutBinder view("retry", ingamePanel);
//   auto& panel = view.Object("RetryPanel").AddComponent<RetryPanel>();
//   view.OnClick("RetryAdButton", [&panel] { panel.RetryByAd(); });
//   view.Finish();  // applies the initial active flags, once the behaviour is on
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "scenes/Layout.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace scenes {

class LayoutBinder {
 public:
  struct Options {
    // Off for a scene whose text tables are not loaded yet: keyed texts start empty and their owner
    // fills them in from TextKey.
    bool resolveTexts = true;
    // The layout's first object is the host itself (a template's root): it must carry the host's name,
    // and gets its widgets and initial active flag.
    bool onHost = false;
  };

  // Builds the packed layout "<name>.layout" (see Layout::Load) under host.
  LayoutBinder(const std::string& name, engine::GameObject& host);
  LayoutBinder(const std::string& name, engine::GameObject& host, Options options);
  LayoutBinder(Layout layout, engine::GameObject& host, Options options);

  const Layout& layout() const { return layout_; }
  // The object at that path or of that (unique) name.
  engine::GameObject& Object(std::string_view nameOrPath) const;
  engine::ui::Image& Image(std::string_view nameOrPath) const;
  engine::ui::Text& Text(std::string_view nameOrPath) const;
  engine::ui::Button& Button(std::string_view nameOrPath) const;
  // Button(nameOrPath) with onClick added to its listeners.
  engine::ui::Button& OnClick(std::string_view nameOrPath, std::function<void()> onClick) const;
  // The localisation key of a keyed text.
  const std::string& TextKey(std::string_view nameOrPath) const;
  // Sets the initial active flags, deepest objects first (as a builder that hides a panel after
  // making its parts does).
  void Finish();

 private:
  const LayoutObject& Data(std::string_view nameOrPath) const;
  [[noreturn]] void Missing(std::string_view nameOrPath, const char* field) const;

  Layout layout_;
  std::vector<engine::Ref<engine::GameObject>> objects_;  // by layout index
};

}  // namespace scenes
