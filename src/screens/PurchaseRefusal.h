// Why a purchase did not go through, told to the player in the alert: a press that buys nothing always
// says what is missing.
//
// Trace event "purchase_refused" {item, reason ("rubies" or "best_score"), needed, have}.
#pragma once
#include <string_view>

namespace Kelvaran {

class PurchaseRefusal {
 public:
  // The player holds fewer rubies than price: "not enough rubies" with the amount still missing.
  static void NotEnoughRubies(std::string_view item, int price, int held);
  // The best score is below what the item asks for.
  static void BestScoreNeeded(std::string_view item, int needed, int best);
};

}  // namespace Kelvaran
