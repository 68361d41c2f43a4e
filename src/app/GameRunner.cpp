#include "app/GameRunner.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/AutoplayBot.h"
#include "app/InputScript.h"
#include "platform/Engine.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/World.h"
#include "platform/services/Application.h"
#include "platform/services/Settings.h"
#include "platform/store/DataError.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/Resources.h"
#include "scenes/GameScenes.h"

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
}  // namespace

int RunGame(const GameOptions& o, engine::Backend& backend) {
  if (!o.dataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    if (!std::filesystem::is_directory(o.dataDir)) {
      std::fprintf(stderr, "zorblast-game: cannot use the data folder '%s': %s\n", Printable(o.dataDir).c_str(),
                   ec ? ec.message().c_str() : "it is not a folder");
      return 1;
    }
    engine::Application::SetPersistentDataPath(o.dataDir);
  }
  engine::Settings::Load();
  // Nothing runs without the packed resources; Resources has said on stderr what is wrong.
  if (!engine::Resources::Available()) return 1;
  if (!o.server.empty()) engine::Settings::Override("server.baseUrl", o.server == "none" ? "" : o.server);

  const bool headless = std::string(backend.name()) == "headless";
  const uint64_t seed = (o.seedGiven || headless)
                            ? o.seed
                            : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine::Random::InitState(seed);
  engine::MainThreadDispatcher::SetDeterministic(headless);
  engine::Application::SetOpenUrlsWithSystem(!headless);

  InputScript script;
  if (!o.scriptPath.empty()) {
    std::string error;
    if (!script.Load(o.scriptPath, error)) {
      std::fprintf(stderr, "zorblast-game: %s\n", Printable(error).c_str());
      return 1;
    }
  }
  if (!o.tracePath.empty()) {
    std::string error;
    if (!engine::Trace::Open(o.tracePath, &error)) {
      std::fprintf(stderr, "zorblast-game: %s\n", Printable(error).c_str());
      return 2;
    }
  }
  engine::StateDump::Register("engine", EngineState);
  engine::Trace::Event("start", {{"seed", seed}, {"backend", backend.name()}});

  // Scene loads are a safe moment to fold the profile's write-ahead log back.
  engine::SceneManager::AddBeforeUnloadListener([] { engine::PlayerPrefs::Save(); });
  // A packed controller that does not parse is as fatal as a malformed table.
  engine::AnimatorController::SetBrokenHandler([](const std::string& error) { throw engine::DataError(error); });
  scenes::RegisterGameScenes();

  int code = 0;
  engine::Engine::SetRenderer([&backend] { backend.Render(); });
  // Tables and controllers are read at first use, deep inside a frame; a broken one ends the game here
  // with its message rather than aborting the process.
  try {
    if (engine::SceneManager::IsRegistered(0)) engine::SceneManager::LoadSceneNow(0);
    std::optional<AutoplayBot> bot;
    if (o.autoplay) bot.emplace(BotSettings{o.runs, o.retryWithRubies, o.botSkill, seed});
    while (!LimitReached(o) && !engine::Application::quitRequested()) {
      if (!backend.PumpEvents()) break;
      const double dt = backend.NextFrameDelta();
      script.QueueDue(engine::Time::realtimeSinceStartupAsDouble() + dt);
      if (bot) bot->BeforeFrame();
      engine::Engine::Tick(dt);
    }
  } catch (const engine::DataError& e) {
    std::fprintf(stderr, "zorblast-game: the game data is broken: %s\n", e.what());
    code = 1;
  }
  engine::Engine::SetRenderer(nullptr);
  engine::AnimatorController::SetBrokenHandler(nullptr);

  engine::Trace::Event("exit", {{"frames", engine::Time::frameCount()}});
  if (code == 0 && !o.dumpPath.empty()) {
    std::string error;
    if (!engine::StateDump::WriteFile(o.dumpPath, &error)) {
      std::fprintf(stderr, "zorblast-game: %s\n", Printable(error).c_str());
      code = 1;
    }
  }
  // Tear the scenes down while every service is still there, so OnDestroy handlers run normally.
  engine::Engine::Reset();
  engine::PlayerPrefs::Close();
  engine::Trace::Close();
  return code;
}

}  // namespace app
