/*
 * Every page change goes through ShowPage, which stores the index and derives page visibility, dot
 * colours and the button label from it.
 */
#include "screens/PageView.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/Palette.h"

namespace Kelvaran {

void PageView::OnEnable() { ShowPage(0); }

void PageView::Next() {
  if (current_ + 1 < static_cast<int>(pages.size())) {
    ShowPage(current_ + 1);
    return;
  }
  if (onFinished) onFinished();
}

void PageView::ShowPage(int page) {
  current_ = page;
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i]) pages[i]->SetActive(static_cast<int>(i) == page);
  for (size_t i = 0; i < dots.size(); ++i)
    if (dots[i]) dots[i]->SetColor(static_cast<int>(i) == page ? Palette::pageDotShown : Palette::pageDotIdle);
  // With three pages, page 2 gives 3 >= 3 and the finishing label; an empty list counts as last
  // too.
  const bool last = page + 1 >= static_cast<int>(pages.size());
  if (nextLabel) nextLabel->SetText(last ? finishText : nextText);
}

}  // namespace Kelvaran
