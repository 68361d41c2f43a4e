// The economy as the careers show it: the rubies the game pays per minute of play, by source, and the
// minutes of play until each first purchase is within reach.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sim/SimReport.h"

namespace sim {

// The first costume (the cheapest random unlock of the shop), the first upgrade (the cheapest first
// level of a track) and the special costume, priced from the game's tables.
std::vector<Purchase> FirstPurchases();

// The minute of play at which the career first held the purchase's price with the best score it needs;
// none when it never did.
std::optional<double> MinutesToAfford(const CareerOutcome& career, const Purchase& purchase);

// One skill's careers: rubies per minute in all and by source, and for each purchase the share of
// careers that could afford it and the minutes it took (median, p10, p90; null past the careers' end).
nlohmann::json SummariseEconomy(const SkillRuns& skill, const std::vector<Purchase>& purchases);

// The report's section on the economy, from the summaries of the studies (nothing without careers).
void EconomyMarkdown(std::string& md, const std::vector<const Study*>& studies, const std::vector<nlohmann::json>& sums);

}  // namespace sim
