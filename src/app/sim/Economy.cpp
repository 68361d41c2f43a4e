/*
 * Turns played careers into the economy figures of the report. FirstPurchases prices the goals
 * from the game's tables; SummariseEconomy takes such a list, asks MinutesToAfford about each
 * career and goal, and reduces one skill's careers to JSON. EconomyMarkdown reads the figures back
 * from that JSON, so the key names form a contract between the two and must change together. A
 * goal that was not reached is infinity during the calculation, null in the JSON and "never" in
 * the text.
 */
#include "app/sim/Economy.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

#include "app/sim/Format.h"
#include "costumes/CostumeInfoParser.h"
#include "costumes/CostumePanel.h"
#include "progression/UpgradeInfoParser.h"

namespace sim {
namespace {
using json = nlohmann::json;

// The target: a typical player can open a first costume within the first ten minutes of play.
constexpr double kTypicalSkill = 0.6;
constexpr double kFirstCostumeMinutes = 10;
constexpr double kNever = std::numeric_limits<double>::infinity();

// JSON has no number for infinity, so it is stored as null, which Min and the target check read
// back as never reached.
json Minutes(double v) { return std::isinf(v) ? json(nullptr) : json(R3(v)); }

std::string Min(const json& v) { return v.is_null() ? "never" : F(v.get<double>()); }
}  // namespace

std::vector<Purchase> FirstPurchases() {
  using namespace Kelvaran;
  // The shop's random unlock of a tab costs the price on the tab's last row, as the shop reads it.
  std::map<int, int> tabPrice;
  for (const CostumeInfo& c : CostumeInfoParser::Instance().infoList)
    if (c.grade >= 1 && c.grade <= 3) tabPrice[c.grade] = c.typeValue;
  Purchase costume{"first costume", INT_MAX, 0};
  // The cheapest tab sets the goal: last-row prices of 300, 500 and 900 give 300.
  for (const auto& [grade, price] : tabPrice) costume.rubies = std::min(costume.rubies, price);

  Purchase upgrade{"first upgrade", INT_MAX, 0};
  const UpgradeInfoParser& upgrades = UpgradeInfoParser::Instance();
  for (const int track : {UpgradeInfo::ATTACK_SPEED, UpgradeInfo::DEX, UpgradeInfo::RAGE}) {
    const auto& levels = upgrades.GetInfosByType(track);
    // Index 1 is the first level counted as a purchase, so a track with a single entry is passed
    // over. The strict comparison keeps the earlier track on a tie, and the score requirement
    // always comes from the same track as the price.
    if (levels.size() > 1 && levels[1].diamond < upgrade.rubies)
      upgrade = {"first upgrade", levels[1].diamond, levels[1].constraintScore};
  }
  std::vector<Purchase> out;
  // INT_MAX still in place means the tables offered no candidate, and the goal is left out instead
  // of being listed at an absurd price.
  if (costume.rubies != INT_MAX) out.push_back(costume);
  if (upgrade.rubies != INT_MAX) out.push_back(upgrade);
  if (const CostumeInfo* special = CostumeInfoParser::Instance().GetCostumeInfoByID(CostumePanel::SPECIAL_COSTUME_ID))
    out.push_back({"special costume", special->typeValue, 0});
  return out;
}

// Example: a goal of 100 rubies and best score 200, with bests (4, 120) and (9, 300), gives from =
// 9. Balances of 50 at minute 5, 90 at minute 8 and 130 at minute 12 leave 90 held at minute 9, so
// the answer is 12. At a price of 80 the answer would be 9, when the score requirement was met.
// Both lists must be in order of time.
std::optional<double> MinutesToAfford(const CareerOutcome& career, const Purchase& purchase) {
  // The best score only rises: from the minute it first meets the requirement, the first balance that
  // covers the price.
  double from = 0;
  if (purchase.bestScore > 0) {
    const auto met = std::find_if(career.bests.begin(), career.bests.end(),
                                  [&](const auto& b) { return b.second >= purchase.bestScore; });
    if (met == career.bests.end()) return std::nullopt;
    from = met->first;
  }
  // The balance held at that minute (a fresh profile's 0 before any change), then each later one.
  int balance = 0;
  auto change = career.rubies.begin();
  // A change stamped with the same minute as the qualifying score counts as already held. The
  // iterator is kept, so the loop below resumes at the first later change.
  for (; change != career.rubies.end() && change->minute <= from; ++change) balance = change->balance;
  if (balance >= purchase.rubies) return from;
  for (; change != career.rubies.end(); ++change)
    if (change->balance >= purchase.rubies) return change->minute;
  return std::nullopt;
}

json SummariseEconomy(const SkillRuns& s, const std::vector<Purchase>& purchases) {
  std::map<std::string, double> earned;
  double minutes = 0, total = 0;
  std::vector<double> runs;
  for (const CareerOutcome& c : s.careers) {
    minutes += c.minutes;
    runs.push_back(c.runs);
    // Only gains count as earnings; a negative change would otherwise lower its source's rate.
    for (const RubiChange& r : c.rubies)
      if (r.delta > 0) {
        earned[r.reason] += r.delta;
        total += r.delta;
      }
  }
  const double perMinute = minutes > 0 ? total / minutes : 0;
  json sources = json::array();
  // A source gets an entry only through a positive change, so total is above zero whenever this
  // body runs. Shares are taken of all rubies earned by this skill's careers together, not
  // averaged career by career.
  for (const auto& [reason, rubies] : earned)
    sources.push_back({{"source", reason}, {"perMinute", R3(rubies / minutes)}, {"share", R3(rubies / total)}});
  json bought = json::array();
  for (const Purchase& p : purchases) {
    std::vector<double> at;
    int reached = 0;
    for (const CareerOutcome& c : s.careers) {
      const auto m = MinutesToAfford(c, p);
      // A career that never got there stays in the sample as infinity. Dropping it would make the
      // times look faster than they are, since only the successful careers would be left.
      at.push_back(m ? *m : kNever);
      reached += m.has_value();
    }
    // At least 1, so that a skill without careers reports a reached share of 0 and not 0/0.
    const double n = static_cast<double>(std::max<size_t>(at.size(), 1));
    bought.push_back({{"what", p.what},
                      {"rubies", p.rubies},
                      {"bestScore", p.bestScore},
                      {"reached", R3(reached / n)},
                      {"median", Minutes(at.empty() ? kNever : Percentile(at, 0.5))},
                      {"p10", Minutes(at.empty() ? kNever : Percentile(at, 0.1))},
                      {"p90", Minutes(at.empty() ? kNever : Percentile(at, 0.9))}});
  }
  // Failed careers are added to the count here, but they contribute nothing to the rates, the
  // sources or the purchase times.
  return {{"careers", s.careers.size() + s.careerFailures.size()},
          {"failed", s.careerFailures.size()},
          {"failures", s.careerFailures},
          {"runsPerCareer", R3(Percentile(runs, 0.5))},
          {"rubiesPerMinute", R3(perMinute)},
          {"sources", sources},
          {"purchases", bought}};
}

// Appends to md. Each summary is paired with the study at the same index, and neither list may be
// empty when careers were played. The first study's careerMinutes decides whether the section
// appears and is the length quoted for all of them.
void EconomyMarkdown(std::string& md, const std::vector<const Study*>& studies, const std::vector<json>& sums) {
  if (studies.front()->careerMinutes <= 0) return;
  const bool two = studies.size() > 1;
  const double length = studies.front()->careerMinutes;
  md += "## Economy\n\n";
  md += "Careers: one fresh profile per career played run after run for " + F(length, 0) +
        " minutes of play (from the launch, screens and advertisements included), buying nothing and declining "
        "every second chance, so the balance is all the game paid. The server clock is pinned at the start of "
        "a day. The careers see the enemies' drops (`drop`), the missions (`mission`) and the first day's "
        "attendance (`attendance`). They cannot see what a player chooses beside play: rewarded advertisements "
        "(rubies, the ruby boost, new missions), the home screen's free drops, coupons, the attendance and "
        "missions of later days.\n\n";
  for (size_t i = 0; i < sums.size(); ++i) {
    if (two) md += "**" + studies[i]->name + "**\n\n";
    // A skill lists only the sources it earned from, so the columns are the union over the study's
    // skills. The set also fixes their order, which the header and every row share.
    std::set<std::string> reasons;
    for (const json& s : sums[i]["skills"])
      for (const json& src : s["economy"]["sources"]) reasons.insert(src["source"].get<std::string>());
    md += "| skill | careers | failed | runs per career | rubies per minute |";
    std::string sep = "|---|---|---|---|---|";
    for (const std::string& r : reasons) {
      md += " " + r + " |";
      sep += "---|";
    }
    md += "\n" + sep + "\n";
    for (const json& s : sums[i]["skills"]) {
      const json& e = s["economy"];
      md += "| " + F(s["skill"].get<double>(), 2) + " | " + std::to_string(e["careers"].get<int>()) + " | " +
            std::to_string(e["failed"].get<int>()) + " | " + F(e["runsPerCareer"], 0) + " | " +
            F(e["rubiesPerMinute"], 2) + " |";
      for (const std::string& r : reasons) {
        // Stays 0 when this skill earned nothing from the source, which keeps the row aligned with
        // the header.
        double v = 0;
        for (const json& src : e["sources"])
          if (src["source"] == r) v = src["perMinute"].get<double>();
        md += " " + F(v, 2) + " |";
      }
      md += "\n";
    }
    md += "\nMinutes of play until the balance first covers each price (and the best score meets its "
          "requirement): median [p10-p90], and the share of careers that got there within " +
          F(length, 0) + " minutes (\"never\": not within them).\n\n| skill |";
    std::string head = "|---|";
    // The headings come from the first skill alone, so every skill of a study must be summarised
    // with the same purchases in the same order.
    for (const json& p : sums[i]["skills"][0]["economy"]["purchases"]) {
      md += " " + p["what"].get<std::string>() + " (" + std::to_string(p["rubies"].get<int>()) + ") |";
      head += "---|";
    }
    md += "\n" + head + "\n";
    for (const json& s : sums[i]["skills"]) {
      md += "| " + F(s["skill"].get<double>(), 2) + " |";
      for (const json& p : s["economy"]["purchases"])
        md += " " + Min(p["median"]) + " [" + Min(p["p10"]) + "-" + Min(p["p90"]) + "], " + Pct(p["reached"]) + " |";
      md += "\n";
    }
    md += "\n";
    // The target, read at the typical skill's median career.
    const json* typical = nullptr;
    // Skills are compared as whole thousandths, so 0.6 matches as 600 even if the stored value
    // differs in its last binary digits. The pointers kept here and below refer into sums, which
    // is not changed meanwhile.
    for (const json& s : sums[i]["skills"])
      if (std::llround(s["skill"].get<double>() * 1000) == std::llround(kTypicalSkill * 1000)) typical = &s;
    const json* costume = nullptr;
    if (typical)
      for (const json& p : (*typical)["economy"]["purchases"])
        if (p["what"] == "first costume") costume = &p;
    md += "Target: a typical player (skill " + F(kTypicalSkill, 2) + ") can open a first costume within the first " +
          F(kFirstCostumeMinutes, 0) + " minutes of play: ";
    if (!costume) {
      md += "not measured (no careers of that skill).\n\n";
    } else {
      const json& m = (*costume)["median"];
      // A null median means the typical career never got there and counts as missed. The limit
      // itself passes, and the stored value is tested, not the printed one: 10.04 is missed
      // although it prints as 10.0.
      const bool met = !m.is_null() && m.get<double>() <= kFirstCostumeMinutes;
      md += std::string(met ? "met" : "missed") + " (median " + (m.is_null() ? "never" : F(m.get<double>()) + " minutes") +
            ").\n\n";
    }
  }
}

}  // namespace sim
