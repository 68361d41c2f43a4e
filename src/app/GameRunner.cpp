#include "app/GameRunner.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "app/AutoplayBot.h"
#include "app/FrameClock.h"
#include "app/InputScript.h"
#include "app/ReplayRun.h"
#include "data/TableRegistry.h"
#include "data/Util.h"
#include "platform/Engine.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/World.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Application.h"
#include "platform/services/Settings.h"
#include "platform/store/DataError.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/Resources.h"
#include "replay/ReplayPlayback.h"
#include "replay/ReplayRecorder.h"
#include "scenes/GameScenes.h"
#include "screens/AlertViewController.h"
#include "startup/ServerClock.h"

namespace app {
namespace {
nlohmann::json EngineState() {
  const engine::Scene& scene = engine::SceneManager::GetActiveScene();
  return {{"frame", engine::Time::frameCount()},
          {"time", engine::Time::timeAsDouble()},
          {"realtime", engine::Time::realtimeSinceStartupAsDouble()},
          {"timeScale", engine::Time::timeScale()},
          {"scene", {{"name", scene.name()}, {"buildIndex", scene.buildIndex()}}},
          {"objects", engine::World::Get().objectCount()},
          {"routines", engine::Scheduler::AliveCount()}};
}

// A bot that never loses would keep a run going forever; without a limit of its own it stops here.
constexpr double kBotSecondsPerRun = 1800;

bool LimitReached(const GameOptions& o) {
  if (o.frames && engine::Time::frameCount() >= *o.frames) return true;
  if (o.seconds && engine::Time::realtimeSinceStartupAsDouble() >= *o.seconds - 1e-9) return true;
  if (o.autoplay && !o.frames && !o.seconds &&
      engine::Time::realtimeSinceStartupAsDouble() >= kBotSecondsPerRun * o.runs) {
    std::fprintf(stderr, "zorblast-game: the bot is still playing after %.0f s; stopping\n", kBotSecondsPerRun * o.runs);
    return true;
  }
  return false;
}

// The profile store's faults are the player's business: progress that is not being saved.
const char* ProfileProblemKey(engine::PlayerPrefs::Problem problem) {
  switch (problem) {
    case engine::PlayerPrefs::Problem::kCannotSave:
      return "ui_profile_cannot_save";
    case engine::PlayerPrefs::Problem::kReadOnly:
      return "ui_profile_read_only";
    case engine::PlayerPrefs::Problem::kMemoryOnly:
      return "ui_profile_memory_only";
  }
  return "ui_profile_cannot_save";
}
void ShowProfileProblem(engine::PlayerPrefs::Problem problem) {
  Kelvaran::AlertViewController::Instance().Show(Kelvaran::Util::LocalizedText(ProfileProblemKey(problem)), nullptr);
}
// The local platform services' settings from the command line. Headless runs have no player to close
// an advertisement: it closes itself when its countdown ends.
void ApplyServiceOptions(const GameOptions& o, bool headless) {
  if (o.adsFill) engine::Settings::Override("ads.fillRate", *o.adsFill);
  if (o.adsLatency) engine::Settings::Override("ads.loadLatencySeconds", *o.adsLatency);
  if (o.adsFailure) engine::Settings::Override("ads.failureRate", *o.adsFailure);
  if (!o.gpgSignIn.empty()) engine::Settings::Override("gamesService.signIn", o.gpgSignIn);
  engine::ads::NetworkSettings ads = engine::ads::NetworkSettings::FromSettings();
  if (headless) ads.autoClose = true;
  engine::ads::MobileAds::Configure(ads);
}
}  // namespace

bool LockDataFolder(const GameOptions& o) {
  const std::string folder = o.dataDir.empty() ? engine::Application::persistentDataPath() : o.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string file = folder + "/game.lock";
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error != EWOULDBLOCK) return true;  // a file system without locks: nothing to guard with
    ::close(fd);
    std::fprintf(stderr, "zorblast-game: the game is already running on the data folder %s\n", folder.c_str());
    return false;
  }
  // The descriptor stays open: the lock lasts as long as the process.
  return true;
}

struct GameSession::State {
  State(const GameOptions& options, engine::Backend& backend) : o(options), backend(backend) {}
  const GameOptions o;
  engine::Backend& backend;
  InputScript script;
  std::optional<AutoplayBot> bot;
  std::optional<ReplayRun> replay;
  FrameClock clock;
  bool headless = true;
  bool started = false;  // the services are set up: Finish tears them down
  bool over = false;
  int code = 0;
};

GameSession::GameSession(const GameOptions& options, engine::Backend& backend)
    : s_(std::make_unique<State>(options, backend)) {}
GameSession::~GameSession() = default;

bool GameSession::Start() {
  State& s = *s_;
  const GameOptions& o = s.o;
  engine::Backend& backend = s.backend;
  s.over = true;
  if (!o.dataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    if (!std::filesystem::is_directory(o.dataDir)) {
      std::fprintf(stderr, "zorblast-game: cannot use the data folder '%s': %s\n", Printable(o.dataDir).c_str(),
                   ec ? ec.message().c_str() : "it is not a folder");
      s.code = 1;
      return false;
    }
    engine::Application::SetPersistentDataPath(o.dataDir);
  }
  engine::Settings::Load();
  // Nothing runs without the packed resources; Resources has said on stderr what is wrong.
  if (!engine::Resources::Available()) {
    s.code = 1;
    return false;
  }
  if (!o.server.empty()) engine::Settings::Override("server.baseUrl", o.server == "none" ? "" : o.server);
  if (o.serverTime) Kelvaran::ServerClock::Instance().Pin(*o.serverTime);
  ApplyServiceOptions(o, std::string(backend.name()) == "headless");

  const bool headless = std::string(backend.name()) == "headless";
  const uint64_t seed = (o.seedGiven || headless)
                            ? o.seed
                            : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine::Random::InitState(seed);
  engine::MainThreadDispatcher::SetDeterministic(headless);
  engine::Application::SetOpenUrlsWithSystem(!headless);

  if (!o.replayPath.empty() && !s.replay.emplace().Load(o.replayPath)) {
    s.code = kExitReplayInvalid;
    return false;
  }
  s.headless = headless;

  if (!o.scriptPath.empty()) {
    std::string error;
    if (!s.script.Load(o.scriptPath, error)) {
      std::fprintf(stderr, "zorblast-game: %s\n", Printable(error).c_str());
      s.code = 1;
      return false;
    }
  }
  if (!o.tracePath.empty()) {
    std::string error;
    if (!engine::Trace::Open(o.tracePath, &error)) {
      std::fprintf(stderr, "zorblast-game: %s\n", Printable(error).c_str());
      s.code = 2;
      return false;
    }
  }
  engine::StateDump::Register("engine", EngineState);
  engine::Trace::Event("start", {{"seed", seed}, {"backend", backend.name()}});

  // Scene loads are a safe moment to fold the profile's write-ahead log back; the worker does it.
  engine::SceneManager::AddBeforeUnloadListener([] { engine::PlayerPrefs::Save(); });
  // A packed controller that does not parse is as fatal as a malformed table.
  engine::AnimatorController::SetBrokenHandler([](const std::string& error) { throw engine::DataError(error); });
  engine::PlayerPrefs::SetProblemHandler(ShowProfileProblem);
  scenes::RegisterGameScenes();

  s.started = true;
  engine::Engine::SetRenderer([&backend] { backend.Render(); });
  // Controllers and layouts are read at first use, deep inside a frame; a broken one ends the game here
  // with its message rather than aborting the process. Every table is read before the first scene, so a
  // broken one ends the game at load, not at the first screen that needs it (the missions' comes only at
  // the end of the first run).
  try {
    for (const auto& table : Kelvaran::TableRegistry::Entries()) table.load();
    const bool playable = !s.replay || s.replay->Prepare();
    if (!playable) {
      s.code = kExitReplayInvalid;
      return true;
    }
    if (engine::SceneManager::IsRegistered(0)) engine::SceneManager::LoadSceneNow(0);
    if (o.autoplay) s.bot.emplace(BotSettings{o.runs, o.retryWithRubies, o.botSkill, seed, o.botReaction});
  } catch (const engine::DataError& e) {
    std::fprintf(stderr, "zorblast-game: the game data is broken: %s\n", e.what());
    s.code = 1;
    return true;
  }
  s.over = false;
  return true;
}

bool GameSession::Step() {
  State& s = *s_;
  if (s.over) return false;
  try {
    if (LimitReached(s.o) || engine::Application::quitRequested() || (s.replay && !s.replay->BeforeFrame()) ||
        !s.backend.PumpEvents()) {
      s.over = true;
      return false;
    }
    // A window's frame gives the game the whole steps of 1/60 s its real time rounds to, a headless
    // frame one step: so a run recorded in either plays again in the other, frame for frame.
    const double realDelta = s.backend.NextFrameDelta();
    int steps = s.headless ? 1 : s.clock.Steps(realDelta);
    Kelvaran::ReplayRecorder::Instance().BeforeFrame(steps);
    if (s.replay) steps = Kelvaran::ReplayPlayback::Instance().StepsOfThisFrame();
    const double dt = steps * FrameClock::kStep;
    s.script.QueueDue(engine::Time::realtimeSinceStartupAsDouble() + dt);
    if (!s.script.failure().empty()) {
      std::fprintf(stderr, "zorblast-game: %s\n", Printable(s.script.failure()).c_str());
      s.code = kExitWaitGaveUp;
      s.over = true;
      return false;
    }
    if (s.bot) s.bot->BeforeFrame();
    engine::Engine::Tick(dt);
  } catch (const engine::DataError& e) {
    std::fprintf(stderr, "zorblast-game: the game data is broken: %s\n", e.what());
    s.code = 1;
    s.over = true;
    return false;
  }
  return true;
}

int GameSession::Finish() {
  State& s = *s_;
  if (!s.started) return s.code;
  s.started = false;
  s.bot.reset();
  engine::Engine::SetRenderer(nullptr);
  engine::AnimatorController::SetBrokenHandler(nullptr);
  if (s.replay && s.code == 0) s.code = s.replay->Finish();

  int code = s.code;
  engine::Trace::Event("exit", {{"frames", engine::Time::frameCount()}});
  // A wait that gave up still leaves the dump: it shows what was on screen instead.
  if ((code == 0 || code == kExitWaitGaveUp) && !s.o.dumpPath.empty()) {
    std::string error;
    if (!engine::StateDump::WriteFile(s.o.dumpPath, &error)) {
      std::fprintf(stderr, "zorblast-game: %s\n", Printable(error).c_str());
      code = 1;
    }
  }
  // Tear the scenes down while every service is still there, so OnDestroy handlers run normally.
  engine::Engine::Reset();
  engine::PlayerPrefs::Close();
  engine::PlayerPrefs::SetProblemHandler(nullptr);
  engine::Trace::Close();
  return code;
}

int RunGame(const GameOptions& o, engine::Backend& backend) {
  GameSession session(o, backend);
  if (session.Start())
    while (session.Step()) {
    }
  return session.Finish();
}

}  // namespace app
