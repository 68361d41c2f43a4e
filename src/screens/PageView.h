// A row of pages shown one at a time, with a dot per page and a next button whose label turns into
// the finishing label on the last page. Next on the last page calls onFinished.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace Kelvaran {

class PageView : public engine::Component {
 public:
  void Next();
  int currentPage() const { return current_; }

  std::vector<engine::Ref<engine::GameObject>> pages;
  std::vector<engine::Ref<engine::ui::Image>> dots;
  engine::Ref<engine::ui::Text> nextLabel;
  std::string nextText, finishText;
  std::function<void()> onFinished;

 protected:
  void OnEnable() override;
  bool WantsUpdate() const override { return false; }

 private:
  void ShowPage(int page);
  int current_ = 0;
};

}  // namespace Kelvaran
