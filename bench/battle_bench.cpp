// The battle in the real main scene: how fast a headless run simulates, the cost of a crowded frame, and
// a frame's cost against the number of enemies.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>
#include <filesystem>

#include "app/AutoplayBot.h"
#include "battle/EmitController.h"
#include "battle/GameController.h"
#include "battle/Hero.h"
#include "battle/Projectile.h"
#include "game/RuntimeGameobject.h"
#include "platform/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Application.h"
#include "platform/services/Overlay.h"
#include "platform/store/PlayerPrefs.h"
#include "scenes/BattleTemplates.h"
#include "scenes/GameScenes.h"

namespace {
namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60;

void FreshMainScene(const std::string& tag) {
  engine::Engine::Reset();
  const fs::path dir = fs::temp_directory_path() / ("zorblast-bench-" + tag);
  fs::remove_all(dir);
  fs::create_directories(dir);
  engine::Application::SetPersistentDataPath(dir.string());
  engine::Application::SetDataPath(std::string(ZORBLAST_BINARY_DIR) + "/bin/data");
  engine::PlayerPrefs::Open((dir / "profile.db").string());
  engine::Screen::SetSize(1080, 1920);
  engine::MainThreadDispatcher::SetDeterministic(true);
  engine::Random::InitState(1);
  scenes::RegisterGameScenes();
  engine::SceneManager::LoadSceneNow(1);
  engine::Engine::Tick(kFrame);
}

// Game seconds bot-played runs advance per second of wall time, through the screens between runs as
// a headless run goes. Target: at least 20,000 on one core (taskset -c N).
void BM_AutoplaySimulationSpeed(benchmark::State& state) {
  FreshMainScene("autoplay");
  // As in headless runs: an advertisement closes itself when its countdown ends. Otherwise the first
  // interstitial after a game over stays up, the game stays frozen under it and the figure counts
  // frames in which no game time passes.
  engine::ads::NetworkSettings ads = engine::ads::NetworkSettings::FromSettings();
  ads.autoClose = true;
  engine::ads::MobileAds::Configure(ads);
  app::AutoplayBot bot({1000, false, 1.0f, 1, {}});
  double game = 0, wall = 0;
  int covered = 0;
  for (auto _ : state) {
    const double before = engine::Time::timeAsDouble();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 600; ++i) {
      bot.BeforeFrame();
      engine::Engine::Tick(kFrame);
      covered += engine::Overlay::Top() ? 1 : 0;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    game += engine::Time::timeAsDouble() - before;
  }
  state.counters["game_s_per_wall_s"] = game / wall;
  // Proof of what was measured: runs ended (and started again), frames under an advertisement.
  state.counters["runs"] = bot.finishedRuns();
  state.counters["frames_under_overlay"] = covered;
  engine::Engine::Reset();
  engine::PlayerPrefs::Close();
}
BENCHMARK(BM_AutoplaySimulationSpeed)->Unit(benchmark::kMillisecond)->Iterations(200);

// One frame of a run with 200 walking enemies and 50 flying arrows. Target: at most 1 ms median.
void BM_CrowdedBattleFrame(benchmark::State& state) {
  FreshMainScene("crowd");
  auto& registry = Kelvaran::RuntimeGameobject::Instance();
  registry.gameController->StartGame();
  registry.gameController->emitController->gameObject().SetActive(false);  // a fixed crowd
  for (int i = 0; i < 200; ++i) {
    const bool left = i % 2 == 0;
    const float x = (30.0f + static_cast<float>(i)) * (left ? -1.0f : 1.0f);  // far enough to keep walking
    const auto* t = engine::Templates::Find(scenes::kEnemyTemplates[static_cast<size_t>(i % 6)]);
    engine::Instantiate(*t, {x, 0, 0}, engine::Quaternion::Euler(0, left ? 0 : 180, 0));
  }
  for (int i = 0; i < 50; ++i) {
    auto& arrow = engine::Instantiate("arrow");
    arrow.transform().SetPosition({-500.0f - 10.0f * static_cast<float>(i), 1, 0});
    arrow.GetComponent<Kelvaran::Projectile>()->SetProjetile(&registry.hero->gameObject(), 0.5f);
  }
  engine::Engine::Tick(kFrame);
  const float firstX = engine::GameObject::FindGameObjectsWithTag("Enemy").front()->transform().position().x;
  for (auto _ : state) engine::Engine::Tick(kFrame);
  // Proof that the crowd was alive and moving for the whole measurement.
  const auto enemies = engine::GameObject::FindGameObjectsWithTag("Enemy");
  state.counters["enemies"] = static_cast<double>(enemies.size());
  state.counters["arrows"] = static_cast<double>(engine::GameObject::FindGameObjectsWithTag("Arrow").size());
  state.counters["moved"] = enemies.front()->transform().position().x - firstX;
  engine::Engine::Reset();
  engine::PlayerPrefs::Close();
}
BENCHMARK(BM_CrowdedBattleFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Frame cost against the number of live enemies: one run measured with 0, 4, 16 and 64 enemies of every
// kind walking in from afar (none comes near the hero within the measurement), no waves and no arrows,
// so the step between two counts is what those enemies add to a frame. Target: 64 at most 10 us median.
void BM_FrameCostByEnemies(benchmark::State& state) {
  FreshMainScene("by-enemies");
  auto& registry = Kelvaran::RuntimeGameobject::Instance();
  registry.gameController->StartGame();
  registry.gameController->emitController->gameObject().SetActive(false);
  for (int i = 0; i < 60; ++i) engine::Engine::Tick(kFrame);  // past the run's entry
  int placed = 0;
  for (auto _ : state) {
    for (const int n : {0, 4, 16, 64}) {
      for (; placed < n; ++placed) {
        const bool left = placed % 2 == 0;
        const float x = (100.0f + static_cast<float>(placed)) * (left ? -1.0f : 1.0f);
        const auto* t = engine::Templates::Find(scenes::kEnemyTemplates[static_cast<size_t>(placed % 6)]);
        engine::Instantiate(*t, {x, 0, 0}, engine::Quaternion::Euler(0, left ? 0 : 180, 0));
      }
      for (int i = 0; i < 10; ++i) engine::Engine::Tick(kFrame);  // the new ones started
      std::vector<double> us;
      for (int i = 0; i < 600; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        engine::Engine::Tick(kFrame);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
      }
      std::sort(us.begin(), us.end());
      state.counters["median_us_" + std::to_string(n)] = us[us.size() / 2];
    }
  }
  // Proof that all of them were alive and still far at the end.
  const auto enemies = engine::GameObject::FindGameObjectsWithTag("Enemy");
  float nearest = 1e9f;
  for (const auto* e : enemies) nearest = std::min(nearest, std::fabs(e->transform().position().x));
  state.counters["enemies"] = static_cast<double>(enemies.size());
  state.counters["nearest"] = nearest;
  engine::Engine::Reset();
  engine::PlayerPrefs::Close();
}
BENCHMARK(BM_FrameCostByEnemies)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
