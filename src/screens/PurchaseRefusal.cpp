/*
 * Both refusals build a localized text and hand it to Refuse, which traces the raw numbers and
 * then shows the text in the alert.
 */
#include "screens/PurchaseRefusal.h"

#include <string>

#include "data/Util.h"
#include "platform/core/Trace.h"
#include "screens/AlertViewController.h"

namespace Kelvaran {
namespace {
void Refuse(std::string_view item, const char* reason, int needed, int have, const std::string& text) {
  engine::Trace::Event("purchase_refused", {{"item", item}, {"reason", reason}, {"needed", needed}, {"have", have}});
  AlertViewController::Instance().Show(text, nullptr);
}
}  // namespace

void PurchaseRefusal::NotEnoughRubies(std::string_view item, int price, int held) {
  // The text names just the gap, so held must be below price: a price of 500 with 420 held reads
  // 80, while the trace keeps 500 and 420.
  const std::string missing = Util::ToFormattedThousands(price - held);
  Refuse(item, "rubies", price, held, Util::Format(Util::LocalizedText("not_enough_rubies"), {missing}));
}

void PurchaseRefusal::BestScoreNeeded(std::string_view item, int needed, int best) {
  Refuse(item, "best_score", needed, best,
         Util::Format(Util::LocalizedText("best_score_needed"),
                      {Util::ToFormattedThousands(needed), Util::ToFormattedThousands(best)}));
}

}  // namespace Kelvaran
