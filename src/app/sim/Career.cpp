#include "app/sim/Career.h"

#include <climits>
#include <cmath>
#include <ctime>

#include "app/AutoplayBot.h"
#include "app/sim/Format.h"
#include "platform/Engine.h"
#include "platform/core/Trace.h"
#include "platform/services/Application.h"
#include "startup/ServerClock.h"

namespace sim {
namespace {
constexpr double kFrame = 1.0 / 60;
// The game always traces something within this much play (spawns, strikes, screens, sounds); a career
// silent for longer is stuck on a screen the bot does not know.
constexpr double kSilentSeconds = 120;

struct CareerWatch {
  CareerOutcome* out = nullptr;
  double seconds = 0;     // of play, up to the end of the frame being run
  double lastLine = 0;    // when the game last traced
  int best = 0;
};
CareerWatch* g_career = nullptr;

void OnCareerTrace(const nlohmann::json& line) {
  CareerWatch* w = g_career;
  if (!w) return;
  w->lastLine = w->seconds;
  const std::string& ev = line["event"].get_ref<const std::string&>();
  const double minute = R3(w->seconds / 60);
  if (ev == "rubi") {
    w->out->rubies.push_back(
        {minute, line.value("delta", 0), line.value("balance", 0), line.value("reason", std::string())});
  } else if (ev == "game_over") {
    w->out->runs += 1;
    const int score = line.value("score", 0);
    if (score > w->best) {
      w->best = score;
      w->out->bests.emplace_back(minute, score);
    }
  }
}

// A second into the local day of a fixed date: the career's whole session falls on that day, whatever
// the machine's time zone, and the day starts as a first launch's would.
long long StartOfALocalDay() {
  std::tm day{};
  day.tm_year = 2027 - 1900;
  day.tm_mon = 0;
  day.tm_mday = 4;
  day.tm_sec = 1;
  day.tm_isdst = -1;
  return static_cast<long long>(std::mktime(&day));
}
}  // namespace

CareerOutcome PlayCareer(const RunSetup& setup, double skill, uint64_t seed, double minutes) {
  CareerOutcome out;
  if (!PrepareProcess(setup, seed, &out.error)) return out;
  Kelvaran::ServerClock::Instance().Pin(StartOfALocalDay());

  CareerWatch watch;
  watch.out = &out;
  g_career = &watch;
  engine::Trace::SetListener(OnCareerTrace);
  LoadFirstScene();

  app::AutoplayBot bot(app::BotSettings{INT_MAX, false, static_cast<float>(skill), seed, setup.botReaction});
  const double end = minutes * 60;
  while (true) {
    if (watch.seconds >= end - 1e-9) {
      out.ok = true;
      break;
    }
    if (watch.seconds - watch.lastLine > kSilentSeconds || engine::Application::quitRequested()) {
      out.error = "the career stalled after " + std::to_string(out.runs) + " runs, at minute " +
                  std::to_string(static_cast<int>(watch.seconds / 60));
      break;
    }
    bot.BeforeFrame();
    watch.seconds += kFrame;
    engine::Engine::Tick(kFrame);
  }
  out.minutes = R3(watch.seconds / 60);
  g_career = nullptr;
  ResetProcessState();
  return out;
}

nlohmann::json CareerOutcome::ToJson() const {
  nlohmann::json changes = nlohmann::json::array();
  for (const RubiChange& c : rubies) changes.push_back({c.minute, c.delta, c.balance, c.reason});
  return {{"ok", ok}, {"error", error}, {"minutes", minutes}, {"runs", runs}, {"rubies", changes}, {"bests", bests}};
}

CareerOutcome CareerOutcome::FromJson(const nlohmann::json& j) {
  CareerOutcome o;
  o.ok = j.value("ok", false);
  o.error = j.value("error", std::string());
  o.minutes = j.value("minutes", 0.0);
  o.runs = j.value("runs", 0);
  for (const auto& c : j.value("rubies", nlohmann::json::array()))
    o.rubies.push_back({c[0].get<double>(), c[1].get<int>(), c[2].get<int>(), c[3].get<std::string>()});
  o.bests = j.value("bests", std::vector<std::pair<double, int>>{});
  return o;
}

}  // namespace sim
