/*
 * Plays one game run with a bot at a fixed frame step and records what happened. PlayRun resets
 * the process, prepares it from the setup and seed, loads the first scene and ticks the engine
 * until the second chance is offered, the cap is reached or the run is stuck. During each tick
 * OnTrace picks the outcome out of the trace lines, reaching it through the global g_watch, so a
 * process can play only one run at a time.
 */
#include "app/sim/SimRun.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/AutoplayBot.h"
#include "battle/EmitController.h"
#include "battle/GameCenter.h"
#include "battle/Hero.h"
#include "game/RuntimeGameobject.h"
#include "data/Singleton.h"
#include "platform/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/Input.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Application.h"
#include "platform/services/Localization.h"
#include "platform/services/Settings.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/GamesService.h"
#include "platform/services/IntentBridge.h"
#include "platform/services/ReviewService.h"
#include "platform/services/ShareSheet.h"
#include "platform/store/PlayerPrefs.h"
#include "replay/ReplayRecorder.h"
#include "scenes/GameScenes.h"

namespace sim {
namespace {
namespace fs = std::filesystem;
// Each tick advances by this fixed step instead of measured time, so a run does not depend on the
// machine's speed.
constexpr double kFrame = 1.0 / 60;
// Screens before the battle (loading, home, tutorial) take a few seconds; far more means the bot is stuck.
constexpr double kScreenSeconds = 120;

// Mixes the bits so that neighbouring inputs give unrelated outputs. Each step is reversible, so
// different inputs never share a result.
uint64_t SplitMix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// What the trace tells about the run under way.
struct Watch {
  RunOutcome* out = nullptr;
  bool tutorialShown = false;
  bool offered = false;   // the second chance is on screen: the run is decided
  bool battle = false;    // the battle clock runs
  double battleTime = 0;  // real seconds
  double gameTime = 0;    // the same frames in game seconds, the clock of the pattern's terms
  int lastLevel = -1;
};
// OnTrace receives only the line, so it finds the current run here. Null means no run is being
// watched, and lines are ignored.
Watch* g_watch = nullptr;

void Fnv(uint64_t& h, const std::string& s) {
  for (unsigned char c : s) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  // The newline ends each line in the hash, so "ab" then "c" differs from "a" then "bc".
  h ^= '\n';
  h *= 0x100000001b3ull;
}

void OnTrace(const nlohmann::json& line) {
  Watch* w = g_watch;
  if (!w) return;
  // Hashed before any filtering, so the digest covers events that the code below ignores. Two runs
  // with equal traces get equal digests.
  Fnv(w->out->digest, line.dump());
  const std::string& ev = line["event"].get_ref<const std::string&>();
  if (ev == "screen") {
    const std::string& name = line["name"].get_ref<const std::string&>();
    const bool shown = line.value("shown", false);
    if (name == "Panel - tutorial") w->tutorialShown = shown;
  } else if (ev == "spawn") {
    const std::string& trace = line["trace"].get_ref<const std::string&>();
    const int level = std::atoi(trace.c_str());
    // A level below the previous one means that the pattern began again: 0, 1, 2, 0 gives one
    // cycle. lastLevel starts at -1, so the first spawn does not count.
    if (level < w->lastLevel) w->out->cycles += 1;
    w->lastLevel = level;
    w->out->topLevel = std::max(w->out->topLevel, level);
    // A level without enemies starts with the next one.
    auto& starts = w->out->levelStarts;
    // Only the first walk sets start times, and resize fills just the new places: if level 2
    // follows level 0 at 30.5 s, levels 1 and 2 both get 30.5.
    if (w->out->cycles == 0 && level >= 0 && static_cast<size_t>(level) >= starts.size())
      starts.resize(static_cast<size_t>(level) + 1, w->gameTime);
    const size_t second = static_cast<size_t>(std::max(0.0, w->gameTime));
    if (w->out->spawnsPerSecond.size() <= second) w->out->spawnsPerSecond.resize(second + 1, 0);
    w->out->spawnsPerSecond[second] += 1;
  } else if (ev == "hero_hit") {
    w->out->hits.push_back(line.value("attacker", std::string()));
  } else if (ev == "analytics") {
    if (line.value("name", std::string()) != "GAME_gameover_detail") return;
    // The value stored is the spawn trace of the enemy that ended the run, which the report later
    // splits into level and kind.
    for (const auto& p : line["params"])
      if (p.value("name", std::string()) == "log") w->out->killer = p.value("value", std::string());
  } else if (ev == "retry_offer") {
    w->out->score = line.value("score", 0);
    w->offered = true;
  }
}

bool EmitterActive() {
  // The controller may not exist outside the battle, so the pointer is tested first.
  auto& emitter = Kelvaran::RuntimeGameobject::Instance().emitController;
  return emitter && emitter->gameObject().activeInHierarchy();
}

bool HeroDead() {
  auto& hero = Kelvaran::RuntimeGameobject::Instance().hero;
  return hero && hero->status == Kelvaran::Hero::DEAD;
}

// Deletes everything below dir, so it must be a folder that belongs to the simulator alone.
void EmptyFolder(const std::string& dir) {
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
}
}  // namespace

uint64_t RunSeed(uint64_t studySeed, double skill, int runIndex) {
  // The skill enters in thousandths, so 0.6 and 0.6000001 are the same level.
  const uint64_t milli = static_cast<uint64_t>(std::llround(skill * 1000.0));
  // Mixing after each part makes the seed depend on study, skill and index, not on the order in
  // which runs are played. The last step makes it odd and so never zero.
  return SplitMix(SplitMix(SplitMix(studySeed) ^ milli) ^ static_cast<uint64_t>(runIndex)) | 1;
}

// Runs before and after each run in the same process. Process-wide state that a run can change has
// to be cleared here, or it would carry over into the next run. The listener goes first, so the
// teardown is not traced into the outcome.
void ResetProcessState() {
  engine::Trace::SetListener(nullptr);
  engine::Engine::Reset();
  engine::PlayerPrefs::Close();
  Kelvaran::SingletonRegistry::DestroyAll();
  engine::AnalyticsService::ResetForTests();
  engine::Application::ResetForTests();
  engine::ShareSheet::ResetForTests();
  engine::Localization::Reset();
  engine::Input::Reset();
  engine::MainThreadDispatcher::Clear();
  engine::ads::MobileAds::ResetForTests();
  engine::games::GamesService::ResetForTests();
  engine::review::ReviewManager::ResetForTests();
  engine::android::Activity::ResetForTests();
}

bool PrepareProcess(const RunSetup& setup, uint64_t seed, std::string* error) {
  ResetProcessState();
  EmptyFolder(setup.dataDir);
  engine::Application::SetPersistentDataPath(setup.dataDir);
  if (!setup.gameDataDir.empty()) engine::Application::SetDataPath(setup.gameDataDir);
  engine::Settings::Load();
  engine::Settings::Override("server.baseUrl", "");  // offline: the pattern under study stays in force
  engine::Random::InitState(seed);
  engine::MainThreadDispatcher::SetDeterministic(true);
  // No player closes an advertisement: it plays out and closes by itself.
  engine::ads::NetworkSettings ads = engine::ads::NetworkSettings::FromSettings();
  ads.autoClose = true;
  engine::ads::MobileAds::Configure(ads);
  engine::Application::SetOpenUrlsWithSystem(false);
  engine::Screen::SetSize(1080, 1920);
  engine::PlayerPrefs::Open(":memory:");  // a fresh install's empty profile
  // A null pattern leaves the game's own in force. A refused one undoes the preparation, and
  // PlayRun then returns with the reason and without having played.
  if (!setup.pattern.is_null()) {
    std::string why;
    if (!Kelvaran::GameCenter::Instance().ApplyWavePattern(setup.pattern, &why)) {
      if (error) *error = "pattern refused: " + why;
      ResetProcessState();
      return false;
    }
  }
  return true;
}

void LoadFirstScene() {
  // A static is initialised once per process, so further runs do not register the listener again.
  static const bool listening = [] {
    engine::SceneManager::AddBeforeUnloadListener([] { engine::PlayerPrefs::Save(); });
    return true;
  }();
  (void)listening;
  scenes::RegisterGameScenes();
  engine::SceneManager::LoadSceneNow(0);
}

RunOutcome PlayRun(const RunSetup& setup, double skill, uint64_t seed) {
  RunOutcome out;
  if (!PrepareProcess(setup, seed, &out.error)) return out;

  Watch watch;
  watch.out = &out;
  // The hash's starting value must be in place before the listener is set, since the first line
  // already changes it.
  out.digest = 0xcbf29ce484222325ull;
  g_watch = &watch;
  engine::Trace::SetListener(OnTrace);
  LoadFirstScene();

  app::AutoplayBot bot(app::BotSettings{1, false, static_cast<float>(skill), seed, setup.botReaction});
  // Counts all frames, menus included: a cap of 600 s allows about 43200.
  const int64_t maxFrames = static_cast<int64_t>((setup.capSeconds + kScreenSeconds) / kFrame);
  for (int64_t frame = 0;; ++frame) {
    // Tested before the cap, so a run decided in the very frame that reaches the cap counts as a
    // death.
    if (watch.offered) {
      out.ok = true;
      break;
    }
    // The small allowance absorbs the rounding error of adding up sixtieths.
    if (watch.battleTime >= setup.capSeconds - 1e-9) {
      out.ok = out.capped = true;
      break;
    }
    if (frame >= maxFrames || engine::Application::quitRequested()) {
      out.error = "the run never reached its end (stuck after " + std::to_string(frame) + " frames)";
      break;
    }
    bot.BeforeFrame();
    Kelvaran::ReplayRecorder::Instance().BeforeFrame(1);
    engine::Engine::Tick(kFrame);
    // The player's clock: battle frames with the emitter on, the tutorial closed and the hero alive.
    if (EmitterActive() && !watch.tutorialShown && !HeroDead()) {
      // Both clocks move after the tick, so an event traced during it carries the time at which
      // the frame began.
      watch.battleTime += kFrame;
      watch.gameTime += engine::Time::deltaTime();
    }
  }
  out.survival = std::round(watch.battleTime * 1000.0) / 1000.0;
  out.gameSurvival = std::round(watch.gameTime * 1000.0) / 1000.0;
  for (double& t : out.levelStarts) t = std::round(t * 1000.0) / 1000.0;
  // watch is a local variable, so the global pointer must be cleared before this function returns.
  g_watch = nullptr;
  ResetProcessState();
  return out;
}

// These keys must match those in FromJson; note that spawnsPerSecond travels as "spawns".
nlohmann::json RunOutcome::ToJson() const {
  return {{"ok", ok},          {"error", error},   {"survival", survival}, {"gameSurvival", gameSurvival},
          {"capped", capped},  {"score", score},   {"topLevel", topLevel}, {"cycles", cycles},
          {"levelStarts", levelStarts}, {"killer", killer}, {"hits", hits}, {"spawns", spawnsPerSecond},
          {"digest", digest}};
}

RunOutcome RunOutcome::FromJson(const nlohmann::json& j) {
  RunOutcome o;
  o.ok = j.value("ok", false);
  o.error = j.value("error", std::string());
  o.survival = j.value("survival", 0.0);
  o.gameSurvival = j.value("gameSurvival", 0.0);
  o.capped = j.value("capped", false);
  o.score = j.value("score", 0);
  // A missing key takes its default, and -1 here stands for a run in which no enemy appeared.
  o.topLevel = j.value("topLevel", -1);
  o.cycles = j.value("cycles", 0);
  o.levelStarts = j.value("levelStarts", std::vector<double>{});
  o.killer = j.value("killer", std::string());
  o.hits = j.value("hits", std::vector<std::string>{});
  o.spawnsPerSecond = j.value("spawns", std::vector<int>{});
  o.digest = j.value("digest", uint64_t{0});
  return o;
}

}  // namespace sim
