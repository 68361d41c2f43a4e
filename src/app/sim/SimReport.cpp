/*
 * Condenses the runs of one or two studies into JSON figures and writes them as report.json,
 * report.md and two plots. Summarise computes the figures per skill, and the Markdown and chart
 * code then reads that JSON instead of the runs, so tables, plots and report.json agree. Only the
 * comparison of two studies goes back to the single survival times, which the rank test and the
 * bootstrap need. With two studies, index 0 is A and index 1 is B throughout, and the tables pair
 * their skills by position.
 */
#include "app/sim/SimReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/sim/Economy.h"
#include "app/sim/Format.h"
#include "app/sim/Plot.h"
#include "app/sim/Stats.h"
#include "battle/EnemyInfo.h"

namespace sim {
namespace {
using json = nlohmann::json;

// The target: no single kind ends more than a quarter of the runs that end in a death.
constexpr double kKindShareLimit = 0.25;

// A difference is significant when the two-sided rank test rejects "no difference" at 95 %.
constexpr double kAlpha = 0.05;
// Also printed in the report's text, so the description follows a change here.
constexpr int kResamples = 2000;

// Enemy kinds by emitter id.
std::string KindName(int id) {
  // An id outside the table, including KindOf's -1 for a trace without a type, is counted as
  // "unknown" instead of being dropped.
  const auto& kinds = Kelvaran::EnemyInfo::KINDS;
  return std::string(id >= 0 && static_cast<size_t>(id) < kinds.size() ? kinds[static_cast<size_t>(id)] : "unknown");
}

int KindOf(const std::string& trace) {
  // The number after "type=" is the id: a trace ending in "type=4" gives 4. The offset 5 is the
  // length of "type=", and atoi stops at the first character that is not a digit.
  const size_t at = trace.find("type=");
  return at == std::string::npos ? -1 : std::atoi(trace.c_str() + at + 5);
}

// Listed in id order, so a name's position is also the column of that kind in deathsByLevel.
json KindNames() {
  json out = json::array();
  for (const auto& kind : Kelvaran::EnemyInfo::KINDS) out.push_back(std::string(kind));
  return out;
}

// The pattern level a spawn trace starts with.
int LevelOf(const std::string& trace) { return trace.empty() ? -1 : std::atoi(trace.c_str()); }

json Spread(std::vector<double> v) {
  // With no runs the percentiles are 0, as Percentile defines it for an empty list.
  const MedianInterval ci = MedianCI(v);
  return {{"median", R3(ci.median)},
          {"ci95", {R3(ci.low), R3(ci.high)}},
          {"p10", R3(Percentile(v, 0.1))},
          {"p90", R3(Percentile(v, 0.9))}};
}

// Counts sorted by count (descending), then name, so ties never depend on the order of the runs.
std::vector<std::pair<std::string, int>> Ranked(const std::map<std::string, int>& counts) {
  // The map hands over its entries in name order and the stable sort keeps that order among equal
  // counts: a 2, b 5, c 2 becomes b 5, a 2, c 2.
  std::vector<std::pair<std::string, int>> v(counts.begin(), counts.end());
  std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return v;
}

// Builds all run figures of one skill. One pass over the runs collects the samples and tallies,
// which then become shares. Two kinds of denominator are in use: finished runs for levels and
// curves, and deaths for everything about killers.
json SummariseSkill(const SkillRuns& s, int levels) {
  std::vector<double> survival, gameSurvival, score;
  std::map<std::string, int> killers, killerKinds, hitKinds;
  std::vector<int> reached(static_cast<size_t>(std::max(levels, 0)), 0);
  const size_t kinds = Kelvaran::EnemyInfo::KINDS.size();
  // Rows are levels and columns are kind ids. A negative level count gives an empty table.
  std::vector<std::vector<int>> byLevel(reached.size(), std::vector<int>(kinds, 0));
  int capped = 0, deaths = 0, hits = 0;
  double longest = 0;
  for (const RunOutcome& r : s.runs) {
    survival.push_back(r.survival);
    gameSurvival.push_back(r.gameSurvival);
    score.push_back(r.score);
    longest = std::max(longest, r.gameSurvival);
    if (r.capped) ++capped;
    // A run counts for its highest level and for all below it, so the shares never rise from one
    // level to the next. topLevel -1, a run without enemies, counts for none. Levels beyond the
    // pattern's count are ignored.
    for (int l = 0; l <= r.topLevel && l < levels; ++l) reached[static_cast<size_t>(l)] += 1;
    // A run that hit the cap is no death, and one without a killer's trace cannot be attributed,
    // so neither enters the death tables or their denominator.
    if (!r.capped && !r.killer.empty()) {
      ++deaths;
      killers[r.killer] += 1;
      killerKinds[KindName(KindOf(r.killer))] += 1;
      const int level = LevelOf(r.killer), kind = KindOf(r.killer);
      // A killer whose level or kind is out of range is still in deaths and killerKinds but has no
      // cell here, so the cells can add up to less than deaths.
      if (level >= 0 && level < levels && kind >= 0 && static_cast<size_t>(kind) < kinds)
        byLevel[static_cast<size_t>(level)][static_cast<size_t>(kind)] += 1;
    }
    // Hits are taken from every finished run, capped ones included, so their shares have their own
    // total.
    for (const std::string& h : r.hits) {
      ++hits;
      hitKinds[KindName(KindOf(h))] += 1;
    }
  }
  // Failed runs are in no share: they appear only in the counts and the list of failures. The
  // minimum of 1 avoids dividing by zero when no run finished.
  const double n = static_cast<double>(std::max<size_t>(s.runs.size(), 1));
  json out = {{"skill", s.skill},
              {"runs", s.runs.size() + s.failures.size()},
              {"finished", s.runs.size()},
              {"failed", s.failures.size()},
              {"failures", s.failures},
              {"capped", capped},
              {"survival", Spread(survival)},
              {"gameSurvival", Spread(gameSurvival)},
              {"score", Spread(score)}};
  json levelShares = json::array();
  for (int c : reached) levelShares.push_back(R3(c / n));
  out["levels"] = levelShares;
  // back() needs at least one element, hence the test on levels.
  out["lastLevel"] = levels > 0 ? R3(reached.back() / n) : 0.0;

  const double d = std::max(deaths, 1);
  json top = json::array();
  const auto rankedKillers = Ranked(killers);
  // Only the ten most frequent traces are kept, yet their shares are of all deaths, so they need
  // not add up to 1.
  for (size_t i = 0; i < rankedKillers.size() && i < 10; ++i)
    top.push_back({{"trace", rankedKillers[i].first},
                   {"deaths", rankedKillers[i].second},
                   {"share", R3(rankedKillers[i].second / d)}});
  out["deaths"] = deaths;
  out["killers"] = top;
  out["topKillerShare"] = rankedKillers.empty() ? 0.0 : R3(rankedKillers.front().second / d);
  json kindList = json::array();
  for (const auto& [kind, count] : Ranked(killerKinds))
    kindList.push_back({{"kind", kind}, {"deaths", count}, {"share", R3(count / d)}});
  out["killerKinds"] = kindList;
  out["deathsByLevel"] = byLevel;
  // Ranked put the largest count first, so the target needs only the first entry. No deaths at all
  // count as met.
  const bool anyDeath = !kindList.empty();
  // The limit is tested against the rounded share, the same figure the report shows, and a share
  // of exactly 0.25 still meets it.
  out["kindTarget"] = {{"limit", kKindShareLimit},
                       {"kind", anyDeath ? kindList[0]["kind"] : json(nullptr)},
                       {"share", anyDeath ? kindList[0]["share"] : json(0.0)},
                       {"met", !anyDeath || kindList[0]["share"].get<double>() <= kKindShareLimit}};
  json hitList = json::array();
  for (const auto& [kind, count] : Ranked(hitKinds))
    hitList.push_back({{"kind", kind}, {"hits", count}, {"share", R3(count / static_cast<double>(std::max(hits, 1)))}});
  out["hitKinds"] = hitList;

  // Share of runs still alive after t game seconds (a run stopped at the cap counts as alive).
  json curve = json::array();
  // Rounding up makes the curve reach the end of the longest run: 73.2 gives the points 0 to 74.
  // The minimum of 1 leaves at least two points to draw.
  const int end = static_cast<int>(std::ceil(std::max(longest, 1.0)));
  for (int t = 0; t <= end; ++t) {
    int alive = 0;
    for (const RunOutcome& r : s.runs)
      if (r.gameSurvival > t || r.capped) ++alive;
    curve.push_back({t, R3(alive / n)});
  }
  out["survivalCurve"] = curve;
  // Enemies spawned per game second, averaged over the runs alive in that second; the thin tail
  // (fewer than a twentieth of the runs, at least 3) is left out.
  json rate = json::array();
  // For 200 runs the tail is cut below 10 live runs; for 40 runs the twentieth would be 2, so 3
  // applies.
  const size_t minAlive = std::max<size_t>(3, s.runs.size() / 20);
  for (int t = 0; t < end; ++t) {
    size_t alive = 0;
    int spawned = 0;
    for (const RunOutcome& r : s.runs) {
      // Unlike in the survival curve, a capped run leaves the average once its time is over,
      // because it recorded no spawns after that. A run of 12.4 s still counts for second 12.
      if (r.gameSurvival <= t) continue;
      ++alive;
      // The list grows only when an enemy spawns, so it may end before the run does. A missing
      // entry means no spawns, and the run stays in the average.
      if (static_cast<size_t>(t) < r.spawnsPerSecond.size()) spawned += r.spawnsPerSecond[static_cast<size_t>(t)];
    }
    // The number of live runs can only fall as t grows, so no later second could qualify again.
    if (alive < minAlive) break;
    rate.push_back({t, R3(spawned / static_cast<double>(alive))});
  }
  out["spawnRate"] = rate;
  return out;
}

// The median game second at which each level sent its first enemy, over the runs of every skill that
// got there in their first walk; null for a level no run reached.
json LevelStarts(const Study& study) {
  json out = json::array();
  // Runs hold start times only up to the highest level of their first walk, so each level's median
  // is taken over fewer or equally many runs than that of the level before. The null keeps the
  // list's index equal to the level.
  for (size_t l = 0; l < static_cast<size_t>(std::max(study.levels, 0)); ++l) {
    std::vector<double> at;
    for (const SkillRuns& s : study.skills)
      for (const RunOutcome& r : s.runs)
        if (l < r.levelStarts.size()) at.push_back(r.levelStarts[l]);
    out.push_back(at.empty() ? json(nullptr) : json(R3(Percentile(at, 0.5))));
  }
  return out;
}

// Real seconds, not game seconds, so the comparison uses the same clock as the survival table.
std::vector<double> Survivals(const SkillRuns& s) {
  std::vector<double> v;
  for (const RunOutcome& r : s.runs) v.push_back(r.survival);
  return v;
}

// B's survival against A's at each skill both studies played.
json Compare(const Study& a, const Study& b) {
  json out = json::array();
  for (const SkillRuns& sa : a.skills)
    for (const SkillRuns& sb : b.skills) {
      // Skills are matched in thousandths, as RunSeed counts them, so a small floating-point
      // difference does not keep equal skills apart. A skill found in only one study is left out.
      if (std::llround(sa.skill * 1000) != std::llround(sb.skill * 1000)) continue;
      const std::vector<double> va = Survivals(sa), vb = Survivals(sb);
      // The bootstrap's seed is derived from the study's seed and the skill, so the interval comes
      // out the same each time. The index -1 sets it apart from the seeds of runs numbered from 0.
      const Difference d = MedianDifferenceCI(va, vb, RunSeed(a.seed, sa.skill, -1), kResamples);
      // B goes first here, though A does above: the report presents superiority as the chance that
      // B outlives A. Keep each call's order when changing either.
      const RankTest t = MannWhitney(vb, va);
      out.push_back({{"skill", sa.skill},
                     {"medianA", R3(Percentile(va, 0.5))},
                     {"medianB", R3(Percentile(vb, 0.5))},
                     {"difference", R3(d.estimate)},
                     {"ci95", {R3(d.low), R3(d.high)}},
                     {"u", t.u},
                     {"superiority", R3(t.superiority)},
                     {"p", t.p},
                     {"significant", t.p < kAlpha}});
    }
  return out;
}

// Rounded to three decimals, a tiny p would read as 0.000, so it is given as a bound.
std::string PValue(double p) { return p < 0.001 ? "p < 0.001" : "p = " + F(p, 3); }

// WriteReport picks a colour with a literal modulus of 6, so that number has to change along with
// the length of this list.
const char* kColors[] = {"#d1495b", "#edae49", "#00798c", "#30638e", "#6a4c93", "#2a9d8f"};

// Smooths a per-second rate over a 5 s window so the plot shows the ramp, not the spawn ticks.
std::vector<std::pair<double, double>> Smoothed(const json& rate) {
  std::vector<std::pair<double, double>> pts;
  for (size_t i = 0; i < rate.size(); ++i) {
    double sum = 0;
    int n = 0;
    // The window holds the second itself and two on either side, cut off at the ends, and n counts
    // what was really added. For the rates 0, 0, 5, 0, 0 the middle becomes 1 and the first 5/3.
    // The test on i keeps the unsigned subtraction from wrapping.
    for (size_t j = i >= 2 ? i - 2 : 0; j <= i + 2 && j < rate.size(); ++j, ++n) sum += rate[j][1].get<double>();
    pts.push_back({rate[i][0].get<double>(), sum / n});
  }
  return pts;
}

void Comparison(std::string& md, const Study& a, const Study& b, const json& comparison) {
  md += "\n## " + b.name + " against " + a.name + "\n\n";
  // The 95 % and the 0.05 are fixed text, so they must be edited together with kAlpha.
  md += "Survival of B (" + b.name + ") against A (" + a.name + ") at each skill, in real seconds: the difference of "
        "the medians with its 95 % bootstrap interval (" + std::to_string(kResamples) +
        " resamples), and the two-sided Mann-Whitney U test; a difference is significant at 95 % when p < 0.05. "
        "\"B outlives A\" is the chance that a run of B lasts longer than one of A (0.5: no difference).\n\n";
  md += "| skill | A median | B median | B - A [95 % CI] | B outlives A | Mann-Whitney U | verdict |\n";
  md += "|---|---|---|---|---|---|---|\n";
  for (const json& c : comparison)
    md += "| " + F(c["skill"].get<double>(), 2) + " | " + F(c["medianA"]) + " s | " + F(c["medianB"]) + " s | " +
          F(c["difference"]) + " s [" + F(c["ci95"][0]) + " to " + F(c["ci95"][1]) + "] | " + Pct(c["superiority"]) +
          " | " + PValue(c["p"]) + " | " + (c["significant"].get<bool>() ? "significant" : "not significant") + " |\n";
  md += "\n";
  for (const json& c : comparison) {
    const double diff = c["difference"].get<double>();
    // The sign moves into the wording: -3.2 reads as 3.2 s shorter than A's. Zero gets its own
    // phrase because neither word would fit.
    const std::string by = diff == 0 ? "the same as A's" : F(std::fabs(diff)) + " s " + (diff < 0 ? "shorter" : "longer") + " than A's";
    md += "- Skill " + F(c["skill"].get<double>(), 2) + ": B's median is " + by + "; " +
          (c["significant"].get<bool>() ? "a significant difference at 95 % (Mann-Whitney U, " + PValue(c["p"]) + ")."
                                        : "not significant at 95 % (Mann-Whitney U, " + PValue(c["p"]) +
                                              "): the runs cannot tell it from noise.") +
          "\n";
  }
}

// Deaths by the level and kind of the enemy that dealt them, with the target on the kinds' shares.
void DeathsByLevel(std::string& md, const std::vector<const Study*>& studies, const std::vector<json>& sums) {
  const bool two = studies.size() > 1;
  md += "## Deaths by level and kind\n\nRuns ended by an enemy of each kind that came from each level of the "
        "pattern; the last row gives each kind's share of the deaths. Target: no single kind ends more than " +
        Pct(kKindShareLimit) + " of them.\n\n";
  const auto& kinds = Kelvaran::EnemyInfo::KINDS;
  // Position k pairs the studies' tables, so both must hold the same skills in the same order.
  // Compare, by contrast, matches them by value.
  for (size_t k = 0; k < sums[0]["skills"].size(); ++k)
    for (size_t i = 0; i < sums.size(); ++i) {
      const json& s = sums[i]["skills"][k];
      md += "**skill " + F(s["skill"].get<double>(), 2) + (two ? ", " + studies[i]->name : std::string()) + "** (" +
            std::to_string(s["deaths"].get<int>()) + " deaths)\n\n| level |";
      std::string sep = "|---|";
      for (const auto& kind : kinds) {
        md += " " + std::string(kind) + " |";
        sep += "---|";
      }
      md += "\n" + sep + "\n";
      std::vector<int> total(kinds.size(), 0);
      const json& levels = s["deathsByLevel"];
      for (size_t l = 0; l < levels.size(); ++l) {
        int inLevel = 0;
        for (const json& c : levels[l]) inLevel += c.get<int>();
        // Levels without deaths get no row; they would add nothing to the totals either.
        if (inLevel == 0) continue;
        md += "| " + std::to_string(l) + " |";
        for (size_t kd = 0; kd < kinds.size(); ++kd) {
          const int c = levels[l][kd].get<int>();
          total[kd] += c;
          md += " " + std::to_string(c) + " |";
        }
        md += "\n";
      }
      // The divisor is the count of all deaths, including those without a cell in the table, so
      // the last row can add up to less than 100 %.
      const double d = std::max(s["deaths"].get<int>(), 1);
      md += "| share |";
      for (int c : total) md += " " + Pct(R3(c / d)) + " |";  // rounded as the shares of the summary
      const json& t = s["kindTarget"];
      md += "\n\n" + std::string(t["met"].get<bool>() ? "Met" : "Missed") +
            (t["kind"].is_null() ? std::string(": no deaths.")
                                 : ": the most deaths come from the " + t["kind"].get<std::string>() + " (" +
                                       Pct(t["share"].get<double>()) + ").") +
            "\n\n";
    }
}

// Appends the body of report.md section by section after the heading that WriteReport wrote. With
// two studies, tables gain a pattern column or each study gets its own table.
void Markdown(std::string& md, const std::vector<const Study*>& studies, const std::vector<json>& sums,
              const json& comparison) {
  const bool two = studies.size() > 1;
  const std::string pcol = two ? "| pattern " : "";
  const std::string psep = two ? "|---" : "";
  auto pname = [&](size_t i) { return two ? "| " + studies[i]->name + " " : std::string(); };

  md += "## Survival and score\n\n";
  md += "Survival in real seconds with the 95 % interval of its median (order statistics), and the same "
        "median in game seconds, the clock of the pattern's terms.\n\n";
  md += pcol + "| skill | runs | failed | at the cap | survival median [95 % CI] | p10 | p90 | in game s | score median [95 % CI] | p10 | p90 | last level reached |\n";
  md += psep + "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  // The unit follows the median only, as in "41.2 s [38.0-45.1]".
  auto withInterval = [](const json& spread, int decimals, const char* unit) {
    return F(spread["median"], decimals) + unit + " [" + F(spread["ci95"][0], decimals) + "-" +
           F(spread["ci95"][1], decimals) + "]";
  };
  // Skill is the outer loop, so the rows of A and B for one skill stand next to each other.
  for (size_t k = 0; k < sums[0]["skills"].size(); ++k)
    for (size_t i = 0; i < sums.size(); ++i) {
      const json& s = sums[i]["skills"][k];
      md += pname(i) + "| " + F(s["skill"].get<double>(), 2) + " | " + std::to_string(s["runs"].get<int>()) + " | " +
            std::to_string(s["failed"].get<int>()) + " | " + std::to_string(s["capped"].get<int>()) + " | " +
            withInterval(s["survival"], 1, " s") + " | " + F(s["survival"]["p10"]) + " s | " + F(s["survival"]["p90"]) +
            " s | " + F(s["gameSurvival"]["median"]) + " s | " + withInterval(s["score"], 0, "") + " | " +
            F(s["score"]["p10"], 0) + " | " + F(s["score"]["p90"], 0) + " | " + Pct(s["lastLevel"]) + " |\n";
    }
  if (two) Comparison(md, *studies[0], *studies[1], comparison);
  md += "\n## Levels reached\n\nShare of runs in which an enemy of the level appeared.\n\n";
  for (size_t i = 0; i < sums.size(); ++i) {
    // Each study has a table of its own because their level counts may differ.
    const int levels = studies[i]->levels;
    if (two) md += "**" + studies[i]->name + "**\n\n";
    md += "| skill |";
    std::string sep = "|---|";
    for (int l = 0; l < levels; ++l) {
      md += " " + std::to_string(l) + " |";
      sep += "---|";
    }
    md += "\n" + sep + "\n";
    for (const json& s : sums[i]["skills"]) {
      md += "| " + F(s["skill"].get<double>(), 2) + " |";
      for (const json& share : s["levels"]) md += " " + Pct(share) + " |";
      md += "\n";
    }
    md += "\n";
  }

  md += "## What ends runs\n\nThe spawn trace (level,type,subtype,index,type=id) of the enemy whose hit ended the run, "
        "from the game-over detail; shares of the runs that ended in a death.\n\n";
  for (size_t k = 0; k < sums[0]["skills"].size(); ++k)
    for (size_t i = 0; i < sums.size(); ++i) {
      const json& s = sums[i]["skills"][k];
      md += "**skill " + F(s["skill"].get<double>(), 2) + (two ? ", " + studies[i]->name : std::string()) + "** (" +
            std::to_string(s["deaths"].get<int>()) + " deaths): ";
      std::string kinds;
      for (const json& kd : s["killerKinds"])
        kinds += (kinds.empty() ? "" : ", ") + kd["kind"].get<std::string>() + " " + Pct(kd["share"]);
      md += "by kind " + (kinds.empty() ? std::string("none") : kinds) + "; hits taken by kind ";
      std::string hk;
      for (const json& h : s["hitKinds"])
        hk += (hk.empty() ? "" : ", ") + h["kind"].get<std::string>() + " " + Pct(h["share"]);
      md += (hk.empty() ? std::string("none") : hk) + ".\n\n";
      md += "| spawn trace | deaths | share |\n|---|---|---|\n";
      int shown = 0;
      for (const json& kl : s["killers"]) {
        // At most five of the ten traces in report.json are shown.
        if (shown++ == 5) break;
        md += "| `" + kl["trace"].get<std::string>() + "` | " + std::to_string(kl["deaths"].get<int>()) + " | " +
              Pct(kl["share"]) + " |\n";
      }
      md += "\n";
    }
  DeathsByLevel(md, studies, sums);
  EconomyMarkdown(md, studies, sums);
  // The heading is written with the first failure found, so a report without failures has no such
  // section.
  bool anyFailure = false;
  for (size_t i = 0; i < sums.size(); ++i)
    for (const json& s : sums[i]["skills"]) {
      std::vector<std::string> lines;
      for (const json& f : s["failures"]) lines.push_back(f.get<std::string>());
      // Summarise adds "economy" only when careers were played, and reading a missing key from a
      // const json object is not allowed, so its presence is checked first.
      if (s.contains("economy"))
        for (const json& f : s["economy"]["failures"]) lines.push_back(f.get<std::string>());
      for (const std::string& f : lines) {
        if (!anyFailure) md += "## Failed runs\n\n";
        anyFailure = true;
        md += "- " + (two ? studies[i]->name + ", " : std::string()) + "skill " + F(s["skill"].get<double>(), 2) +
              ": " + f + "\n";
      }
    }
  if (anyFailure) md += "\n";
  // The names are relative to report.md and must match the PNG files that WriteReport puts in the
  // same folder.
  md += "## Plots\n\n![Survival](survival.png)\n\n![Spawn rate](spawn_rate.png)\n";
}

bool WriteText(const std::filesystem::path& p, const std::string& text, std::string* error) {
  // Binary mode keeps line ends as they are, so the bytes do not depend on the platform.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffer, so a write that fails only at that point, for example on a full
  // disk, is caught by the test below.
  out.close();
  if (!out && error) *error = "cannot write " + p.string();
  return static_cast<bool>(out);
}
}  // namespace

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // The result is a value from the list, never an average: of four values, q 0.5 gives rank 2, the
  // second smallest. The clamp turns rank 0, from q 0, into the smallest value.
  const double rank = std::ceil(q * static_cast<double>(v.size()));
  const size_t i = static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(v.size()))) - 1;
  return v[i];
}

json Summarise(const Study& study) {
  json skills = json::array();
  for (const SkillRuns& s : study.skills) {
    skills.push_back(SummariseSkill(s, study.levels));
    // A career length of zero means that none were played, and the key is then absent instead of
    // empty. Readers have to test for it.
    if (study.careerMinutes > 0) skills.back()["economy"] = SummariseEconomy(s, study.purchases);
  }
  json out = {{"pattern", study.name},
              {"levels", study.levels},
              {"seed", study.seed},
              {"runsPerSkill", study.runsPerSkill},
              {"capSeconds", study.capSeconds},
              {"levelStarts", LevelStarts(study)},
              {"kinds", KindNames()},
              {"skills", skills}};
  if (study.careerMinutes > 0) out["careerMinutes"] = study.careerMinutes;
  return out;
}

// Writes report.json first, then report.md, then each chart as SVG and PNG. The first failure ends
// the work, and files already written stay in place. other may be null, which gives the report of
// a single study.
bool WriteReport(const std::string& dirText, const Study& study, const Study* other, std::string* error) {
  namespace fs = std::filesystem;
  const fs::path dir(dirText);
  std::error_code ec;
  // The error code is not examined here: if the folder could not be made, the first WriteText
  // fails and reports it.
  fs::create_directories(dir, ec);
  std::vector<const Study*> studies{&study};
  if (other) studies.push_back(other);
  std::vector<json> sums;
  for (const Study* s : studies) sums.push_back(Summarise(*s));

  json report = {{"tool", "zorblast-sim"},
                 {"time", "real seconds of battle, tutorial excluded, second chance declined; curves, "
                          "spawn rates and level starts in game seconds"},
                 {"patterns", sums}};
  const json comparison = other ? Compare(study, *other) : json::array();
  if (other) report["comparison"] = comparison;
  if (!WriteText(dir / "report.json", report.dump(2) + "\n", error)) return false;

  std::string md = "# Balance simulation: " + study.name + (other ? " against " + other->name : std::string()) + "\n\n";
  md += "Seed " + std::to_string(study.seed) + ", " + std::to_string(study.runsPerSkill) +
        " autoplay runs per bot skill, each from a fresh profile and stopped at " + F(study.capSeconds, 0) +
        " s. Times are real seconds of battle (the tutorial excluded) up to the hit that ends the run; the second "
        "chance is declined. The plots run on game seconds (the battle's time scale, about 1.3 per real second), "
        "the clock of the pattern's terms, with a line where each level starts (the median over the runs).\n\n";
  Markdown(md, studies, sums, comparison);
  if (!WriteText(dir / "report.md", md, error)) return false;

  // Shares have a fixed axis up to 1, while the spawn rate's 0 lets ChartSvg scale the axis to the
  // data.
  Chart survival{"Survival", "game seconds of battle", "share of runs alive", {}, 1.0, {}};
  Chart rate{"Spawn rate", "game seconds of battle", "enemies per game second", {}, 0, {}};
  for (size_t i = 0; i < sums.size(); ++i) {
    const json& starts = sums[i]["levelStarts"];
    // Level 0 gets no line, and neither does a level that no run reached. The labels read L3 for
    // one study, L3A and L3B for two.
    for (size_t l = 1; l < starts.size(); ++l) {
      if (starts[l].is_null()) continue;
      const Marker m{starts[l].get<double>(), "L" + std::to_string(l) + (other ? (i == 0 ? "A" : "B") : ""), i == 1};
      survival.markers.push_back(m);
      rate.markers.push_back(m);
    }
  }
  // The colour advances once per skill, so A and B share it and only the dashes tell them apart.
  // After six skills the colours repeat.
  size_t colour = 0;
  for (size_t k = 0; k < sums[0]["skills"].size(); ++k, ++colour)
    for (size_t i = 0; i < sums.size(); ++i) {
      const json& s = sums[i]["skills"][k];
      const std::string label =
          "skill " + F(s["skill"].get<double>(), 2) + (other ? (i == 0 ? " A" : " B") : std::string());
      const std::string c = kColors[colour % 6];
      Series sv{label, c, i == 1, {}};
      for (const json& p : s["survivalCurve"]) sv.points.push_back({p[0].get<double>(), p[1].get<double>()});
      survival.series.push_back(sv);
      rate.series.push_back({label, c, i == 1, Smoothed(s["spawnRate"])});
    }
  if (other) {
    survival.title += " (A: " + study.name + ", B dashed: " + other->name + ")";
    rate.title += " (A: " + study.name + ", B dashed: " + other->name + ")";
  }
  // The name is the stem of both files and has to agree with the image links in report.md.
  for (const auto& [name, chart] : {std::pair<std::string, const Chart*>{"survival", &survival}, {"spawn_rate", &rate}}) {
    const std::string svg = ChartSvg(*chart);
    if (!WriteText(dir / (name + ".svg"), svg, error)) return false;
    if (!WritePng(svg, (dir / (name + ".png")).string(), error)) return false;
  }
  return true;
}

}  // namespace sim
