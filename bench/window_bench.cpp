// The game in a window under Xvfb with SDL's software renderer at 540x960: the frame time of a busy
// battle (40 enemies on screen, arrows, effects, the whole heads-up display) and against the number of
// enemies, the tap-to-present latency, and the time from process start to the first presented frame.
// Without a DISPLAY the benchmarks start their own Xvfb.
//
// A cold play session (a fresh process and profile through loading, the tap, home, the tutorial, a
// battle of about 30 s, the second chance declined, game over and home again) is read from the game's
// own --frame-log.
//
// Targets: frame median 8 ms (also with 64 enemies); start to the first frame (backdrop, title and gauge
// drawn) median 40 ms; the cold session with no present gap over 20 ms and its worst frame's work under
// 8 ms. The loading backdrop's preparation is measured alone, from its banded pixels and from its PNG.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "battle/AIBase.h"
#include "battle/EmitController.h"
#include "battle/GameController.h"
#include "battle/Projectile.h"
#include "game/RuntimeGameobject.h"
#include "data/AssetBundleCenter.h"
#include "platform/Engine.h"
#include "platform/backend/sdl/ScreenCapture.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlTextureCache.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/media/Sprite.h"
#include "platform/services/Application.h"
#include "platform/store/AssetBundle.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/Resources.h"
#include "platform/ui/EventSystem.h"
#include "scenes/BattleTemplates.h"
#include "scenes/GameScenes.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5))];
}

// The measured setting: software rendering presented through the window's framebuffer, no sound device.
void SoftwareWindowEnvironment() {
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// An Xvfb for the whole process when there is no display; it goes when the process ends.
bool EnsureDisplay() {
  static bool ready = [] {
    if (getenv("DISPLAY")) return true;
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      prctl(PR_SET_PDEATHSIG, SIGTERM);  // the server ends with this process, however it ends
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "720x1280x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buf[32] = {};
    const ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    if (pid < 0 || n <= 0) return false;
    setenv("DISPLAY", (":" + std::string(buf, static_cast<size_t>(n) - (buf[n - 1] == '\n' ? 1 : 0))).c_str(), 1);
    return true;
  }();
  return ready;
}

// The real main scene in a window, its bundle open, a run started through the StartButton.
struct WindowBattle {
  std::unique_ptr<engine::SdlBackend> backend;
  bool ok = false;
  std::string error;

  explicit WindowBattle(bool pace) {
    if (!EnsureDisplay()) {
      error = "no DISPLAY and no Xvfb to start";
      return;
    }
    SoftwareWindowEnvironment();
    engine::Engine::Reset();
    const fs::path dir = fs::temp_directory_path() / ("zorblast-window-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    engine::Application::SetDataPath(std::string(ZORBLAST_BINARY_DIR) + "/bin/data");
    engine::PlayerPrefs::Open((dir / "profile.db").string());
    engine::MainThreadDispatcher::SetDeterministic(true);
    engine::Random::InitState(1);

    engine::SdlBackend::Config config;
    config.pace = pace;
    backend = std::make_unique<engine::SdlBackend>(config);
    if (backend->Open(&error) != engine::SdlBackend::OpenResult::kOpen) return;
    backend->SetSpriteSource([](std::string_view name) {
      return Kelvaran::AssetBundleCenter::Instance().LoadAsset<engine::Sprite>(name);
    });
    engine::Engine::SetRenderer([b = backend.get()] { b->Render(); });

    scenes::RegisterGameScenes();
    Kelvaran::AssetBundleCenter::Instance();
    for (int i = 0; i < 600 && !Kelvaran::AssetBundleCenter::Instance().IsDone(); ++i) Frame();
    engine::SceneManager::LoadSceneNow(1);
    Frames(30);
    if (!engine::ui::EventSystem::PressButtonByName("StartButton")) {
      error = "no StartButton on the home screen";
      return;
    }
    Frames(180);  // the battle entry and its banner
    ok = true;
  }
  ~WindowBattle() {
    engine::Engine::SetRenderer(nullptr);
    engine::Engine::Reset();
    engine::PlayerPrefs::Close();
    backend.reset();
  }

  void Frame() {
    backend->PumpEvents();
    engine::Engine::Tick(backend->NextFrameDelta());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
};

// 40 enemies of every kind standing in the arena in their animations, 12 arrows crossing it, effects
// and pickups appearing and finishing, the heads-up display over it.
void BM_WindowBusyBattleFrame(benchmark::State& state) {
  WindowBattle battle(false);
  if (!battle.ok) {
    state.SkipWithError(battle.error.c_str());
    return;
  }
  auto& registry = Kelvaran::RuntimeGameobject::Instance();
  registry.gameController->emitController->gameObject().SetActive(false);  // a fixed crowd
  for (int i = 0; i < 40; ++i) {
    const bool left = i % 2 == 0;
    const float x = (1.8f + 0.2f * static_cast<float>(i / 2)) * (left ? -1.0f : 1.0f);
    const auto* t = engine::Templates::Find(scenes::kEnemyTemplates[static_cast<size_t>(i % 6)]);
    auto& enemy = engine::Instantiate(*t, {x, i % 6 == 4 ? 3.2f : 0.0f, 0}, engine::Quaternion::Euler(0, left ? 0 : 180, 0));
    // Standing still keeps the crowd on screen and the hero alive; the animators still play.
    for (auto* ai : enemy.GetComponentsInChildren<Kelvaran::AIBase>()) ai->SetEnabled(false);
  }
  std::vector<engine::Ref<engine::GameObject>> arrows;  // an arrow that touches the hero is gone
  for (int i = 0; i < 12; ++i) {
    auto& arrow = engine::Instantiate("arrow");
    arrow.GetComponent<Kelvaran::Projectile>()->SetEnabled(false);
    // Above the hero's head: a touch would hurt it, and the run would end in the retry screen.
    arrow.transform().SetPosition({-6.0f + static_cast<float>(i), 4.5f + 0.4f * static_cast<float>(i % 4), 0});
    arrow.transform().SetEulerAngles({0, 0, i % 2 ? 90.0f : -90.0f});
    arrows.emplace_back(&arrow);
  }
  const char* effects[] = {"effect_damage", "effect_bomb", "effect_pang", "pickup_coin", "pickup_ruby"};
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> across(-5.5f, 5.5f), up(0.5f, 6.0f);
  battle.Frames(10);

  std::vector<double> frameMs;
  int64_t frame = 0;
  for (auto _ : state) {
    if (frame % 6 == 0) engine::Instantiate(effects[(frame / 6) % 5]).transform().SetPosition({across(rng), up(rng), 0});
    for (auto& a : arrows) {
      if (!a) continue;
      engine::Vector3 p = a->transform().position();
      p.x = p.x > 6.5f ? -6.5f : p.x + 0.08f;
      a->transform().SetPosition(p);
    }
    const auto t0 = Clock::now();
    battle.Frame();
    frameMs.push_back(Ms(Clock::now() - t0));
    ++frame;
  }
  // The measured scene, for people to look at.
  battle.backend->capture().RequestPng(std::string(ZORBLAST_BINARY_DIR) + "/artifacts/window/busy_battle.png");
  battle.Frame();
  state.counters["median_ms"] = Percentile(frameMs, 0.5);
  state.counters["p95_ms"] = Percentile(frameMs, 0.95);
  const engine::DrawStats& drawn = battle.backend->lastFrameStats();
  state.counters["sprites"] = drawn.sprites;
  state.counters["ui"] = drawn.uiElements;
  state.counters["exact"] = drawn.exactCopies;
  state.counters["scaled"] = drawn.scaledCopies;
  state.counters["turned"] = drawn.turnedCopies;
  state.counters["arrows"] = static_cast<double>(std::count_if(arrows.begin(), arrows.end(), [](auto& a) { return static_cast<bool>(a); }));
  state.counters["enemies"] = static_cast<double>(engine::GameObject::FindGameObjectsWithTag("Enemy").size());
  state.SetLabel(battle.backend->rendererName() + " renderer, " + std::to_string(engine::Screen::width()) + "x" +
                 std::to_string(engine::Screen::height()));
}
BENCHMARK(BM_WindowBusyBattleFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

// A frame's cost against the number of enemies on screen: one run measured with 0, 4, 16 and 64 enemies
// of every kind standing across the arena in their animations (their brains off, so the crowd stays),
// no waves, no arrows. Target: 64 at most 8 ms median.
void BM_WindowFrameCostByEnemies(benchmark::State& state) {
  WindowBattle battle(false);
  if (!battle.ok) {
    state.SkipWithError(battle.error.c_str());
    return;
  }
  auto& registry = Kelvaran::RuntimeGameobject::Instance();
  registry.gameController->emitController->gameObject().SetActive(false);
  int placed = 0;
  for (auto _ : state) {
    for (const int n : {0, 4, 16, 64}) {
      for (; placed < n; ++placed) {
        const bool left = placed % 2 == 0;
        const float x = (1.8f + 0.12f * static_cast<float>(placed / 2)) * (left ? -1.0f : 1.0f);
        const auto* t = engine::Templates::Find(scenes::kEnemyTemplates[static_cast<size_t>(placed % 6)]);
        auto& enemy = engine::Instantiate(*t, {x, placed % 6 == 4 ? 3.2f : 0.0f, 0},
                                          engine::Quaternion::Euler(0, left ? 0 : 180, 0));
        for (auto* ai : enemy.GetComponentsInChildren<Kelvaran::AIBase>()) ai->SetEnabled(false);
      }
      battle.Frames(10);
      std::vector<double> frameMs;
      for (int i = 0; i < 300; ++i) {
        const auto t0 = Clock::now();
        battle.Frame();
        frameMs.push_back(Ms(Clock::now() - t0));
      }
      state.counters["median_ms_" + std::to_string(n)] = Percentile(frameMs, 0.5);
      state.counters["sprites_" + std::to_string(n)] = battle.backend->lastFrameStats().sprites;
    }
  }
  state.counters["enemies"] = static_cast<double>(engine::GameObject::FindGameObjectsWithTag("Enemy").size());
  state.SetLabel(battle.backend->rendererName() + " renderer, " + std::to_string(engine::Screen::width()) + "x" +
                 std::to_string(engine::Screen::height()));
}
BENCHMARK(BM_WindowFrameCostByEnemies)->Unit(benchmark::kMillisecond)->Iterations(1);

// The second-chance screen over a blurred battle: the dearest frame a run shows (the world drawn into
// a texture, halved three times and enlarged back, under a full-screen dim and the buttons).
void BM_WindowModalBlurFrame(benchmark::State& state) {
  WindowBattle battle(false);
  if (!battle.ok) {
    state.SkipWithError(battle.error.c_str());
    return;
  }
  Kelvaran::RuntimeGameobject::Instance().gameController->GameOver();
  battle.Frames(30);
  std::vector<double> frameMs;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    battle.Frame();
    frameMs.push_back(Ms(Clock::now() - t0));
  }
  battle.backend->capture().RequestPng(std::string(ZORBLAST_BINARY_DIR) + "/artifacts/window/modal_blur.png");
  battle.Frame();
  state.counters["median_ms"] = Percentile(frameMs, 0.5);
  state.counters["p95_ms"] = Percentile(frameMs, 0.95);
  state.counters["blurred"] = battle.backend->lastFrameStats().blurred;
}
BENCHMARK(BM_WindowModalBlurFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

// Taps posted from another thread at random moments into a window paced at 60 frames a second: the
// time from each tap's event to the present of the frame that struck with it.
void BM_WindowTapToPresent(benchmark::State& state) {
  WindowBattle battle(true);
  if (!battle.ok) {
    state.SkipWithError(battle.error.c_str());
    return;
  }
  std::atomic<bool> stop{false};
  std::thread tapper([&] {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> gap(40, 90);
    int i = 0;
    while (!stop.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(gap(rng)));
      battle.backend->InjectTap(i++ % 2 ? 405.0f : 135.0f, 480.0f);
    }
  });
  for (auto _ : state) battle.Frame();
  stop = true;
  tapper.join();
  const auto latency = battle.backend->tapLatency();
  state.counters["taps"] = latency.samples;
  state.counters["median_ms"] = latency.medianMs;
  state.counters["p95_ms"] = latency.p95Ms;
  state.counters["max_ms"] = latency.maxMs;
}
BENCHMARK(BM_WindowTapToPresent)->Unit(benchmark::kMillisecond)->Iterations(600);

// The loading backdrop made ready for the first frame (decoded, its half-size levels made), as the
// window does while it opens: from the resources' banded pixels, and from the bundle's PNG of the same
// picture for comparison. Arg 0: the resources' copy; 1: the bundle's PNG.
void BM_LoadingBackdropPrepare(benchmark::State& state) {
  engine::Application::SetDataPath(std::string(ZORBLAST_BINARY_DIR) + "/bin/data");
  const bool png = state.range(0) == 1;
  std::shared_ptr<const engine::Sprite> sprite;
  if (png) {
    static const auto bundle =
        engine::AssetBundle::LoadFromFile(engine::Application::streamingAssetsPath() + "/newbundle");
    if (bundle) sprite = bundle->LoadAsset<engine::Sprite>("backdrop_2");
  } else {
    sprite = engine::Resources::LoadSprite("backdrop_2");
  }
  if (!sprite) {
    state.SkipWithError("no backdrop_2 in the packed data: build the assets first");
    return;
  }
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const engine::PreparedSprite prepared = engine::SdlTextureCache::Prepare(sprite);
    ms.push_back(Ms(Clock::now() - t0));
    if (prepared.levels.empty()) {
      state.SkipWithError("the backdrop did not decode");
      return;
    }
  }
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["bytes"] = static_cast<double>(sprite->png.size());
  state.SetLabel(std::string(png ? "PNG" : "banded pixels") + ", " + std::to_string(sprite->width) + "x" +
                 std::to_string(sprite->height));
}
BENCHMARK(BM_LoadingBackdropPrepare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

// The game binary started with --exit-after-first-frame: from the spawn to the line it prints after
// its first present.
void BM_WindowStartToFirstFrame(benchmark::State& state) {
  if (!EnsureDisplay()) {
    state.SkipWithError("no DISPLAY and no Xvfb to start");
    return;
  }
  SoftwareWindowEnvironment();
  const std::string game = std::string(ZORBLAST_BINARY_DIR) + "/bin/zorblast-game";
  const fs::path data = fs::temp_directory_path() / ("zorblast-start-bench-" + std::to_string(getpid()));
  std::vector<double> outside, inside;
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) break;
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      execl(game.c_str(), game.c_str(), "--exit-after-first-frame", "--server", "none", "--data-dir", data.c_str(),
            "--frame-log", (data.string() + ".frames").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[256];
    double seen = -1;
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) {
      out.append(buf, static_cast<size_t>(n));
      if (seen < 0 && out.find("first frame presented") != std::string::npos) seen = Ms(Clock::now() - t0);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (seen < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError(("the game did not report its first frame: " + out).c_str());
      break;
    }
    outside.push_back(seen);
    // What the first frame drew: its pictures came ready (uploaded) or were decoded for it.
    std::ifstream log(data.string() + ".frames");
    std::string line;
    int uploaded = 0, decoded = 0, texts = 0;
    if (std::getline(log, line))
      std::sscanf(line.c_str(), "frame=%*d work_ms=%*f gap_ms=%*f late=%*d uploaded=%d decoded=%d copies=%*d texts=%d",
                  &uploaded, &decoded, &texts);
    state.counters["first_frame_pictures"] = uploaded + decoded;
    state.counters["first_frame_texts"] = texts;
    double reported = 0;
    if (std::sscanf(out.c_str() + out.find("presented"), "presented %lf", &reported) == 1) inside.push_back(reported);
  }
  fs::remove_all(data);
  fs::remove(data.string() + ".frames");
  state.counters["median_ms"] = Percentile(outside, 0.5);
  state.counters["p95_ms"] = Percentile(outside, 0.95);
  state.counters["main_to_present_median_ms"] = Percentile(inside, 0.5);
}
BENCHMARK(BM_WindowStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(15);

// The whole road of a first session in a fresh process and profile, paced at 60 frames a second, read
// from the game's frame log: present gaps over 20 ms, the worst gap, the worst frame's work, late frames.
void BM_WindowColdPlaySession(benchmark::State& state) {
  if (!EnsureDisplay()) {
    state.SkipWithError("no DISPLAY and no Xvfb to start");
    return;
  }
  SoftwareWindowEnvironment();
  const std::string game = std::string(ZORBLAST_BINARY_DIR) + "/bin/zorblast-game";
  const fs::path dir = fs::temp_directory_path() / ("zorblast-session-bench-" + std::to_string(getpid()));
  const fs::path script = dir / "session.txt", log = dir / "frames.txt";
  std::vector<double> gapsOver, worstGap, worstWork, late, frames;
  // About a minute with nothing else on screen: say what is going on.
  std::fprintf(stderr,
               "BM_WindowColdPlaySession: playing a first session in a fresh game and profile (loading, home, the "
               "tutorial, four runs), about a minute...\n");
  for (auto _ : state) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
      std::ofstream out(script);
      out << "0.5 wait TapToStartButton\n1.0 button TapToStartButton\n1.5 wait StartButton\n2.5 button StartButton\n"
             "2.7 wait TutorialNextButton\n3.5 button TutorialNextButton\n4.3 button TutorialNextButton\n"
             "5.1 button TutorialNextButton\n";
      // Four runs of strikes left and right (about 30 s of battle in all), each declined, counted and
      // played again; then home.
      double t = 5.5;
      for (int run = 0; run < 4; ++run) {
        for (int i = 0; i < 14; ++i) out << t + 0.35 * i << (i % 2 ? " tap right\n" : " tap left\n");
        t += 0.35 * 14 + 0.1;
        // The missions' button shows once their counting is over, later after a run that completed one.
        out << t << " wait RetryPanel\n" << t + 0.5 << " button RetryDeclineButton\n" << t + 0.7 << " wait MissionPanel\n"
            << t + 1.5 << " wait MissionNextButton\n" << t + 1.5 << " button MissionNextButton\n" << t + 1.7
            << " wait GameoverPanel\n";
        t += 3.0;
        if (run < 3) out << t << " wait PlayAgainButton\n" << t << " button PlayAgainButton\n";
        if (run < 3) t += 0.5;
      }
      out << t << " button MainButton\n" << t + 0.2 << " wait StartButton\n" << t + 2 << " quit\n";
    }
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      // No advertisements: an interstitial after a game over waits for a person to close it, and the
      // script cannot tell whether one came.
      execl(game.c_str(), game.c_str(), "--server", "none", "--seed", "5", "--seconds", "150", "--ads-fill", "0",
            "--data-dir", (dir / "data").c_str(), "--script", script.c_str(), "--frame-log", log.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the session did not end cleanly");
      break;
    }
    // ZORBLAST_KEEP_FRAME_LOG=FILE keeps the session's frame log for a closer look.
    if (const char* keep = std::getenv("ZORBLAST_KEEP_FRAME_LOG")) fs::copy_file(log, keep, fs::copy_options::overwrite_existing);
    std::ifstream in(log);
    double over = 0, gapMax = 0, workMax = 0, lateCount = 0, n = 0;
    for (std::string line; std::getline(in, line);) {
      double work = 0, gap = 0;
      int isLate = 0;
      if (std::sscanf(line.c_str(), "frame=%*d work_ms=%lf gap_ms=%lf late=%d", &work, &gap, &isLate) != 3) continue;
      ++n;
      over += gap > 20.0 ? 1 : 0;
      gapMax = std::max(gapMax, gap);
      workMax = std::max(workMax, work);
      lateCount += isLate;
    }
    gapsOver.push_back(over);
    worstGap.push_back(gapMax);
    worstWork.push_back(workMax);
    late.push_back(lateCount);
    frames.push_back(n);
  }
  fs::remove_all(dir);
  // About 3,300 frames when the script runs through; 9,000 (the 150 s limit) when it stalled on a screen.
  state.counters["frames"] = Percentile(frames, 0.5);
  state.counters["gaps_over_20ms"] = Percentile(gapsOver, 0.5);
  state.counters["worst_gap_ms"] = Percentile(worstGap, 0.5);
  state.counters["worst_work_ms"] = Percentile(worstWork, 0.5);
  state.counters["late"] = Percentile(late, 0.5);
}
BENCHMARK(BM_WindowColdPlaySession)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
