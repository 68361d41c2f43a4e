// A burst of profile writes as a busy run makes them: 20 checked writes a frame (value and its two check
// entries in one transaction) for 1,000 frames paced at 60 fps, with a save at every 100th frame as a
// scene change asks for one. Reports the worst frame's write time; the budget is no frame over 16.7 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "data/EncryptedPlayerPrefs.h"
#include "platform/services/Application.h"
#include "platform/store/PlayerPrefs.h"

namespace {

void BM_ProfileWriteBurst(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "zorblast-burst-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  engine::PlayerPrefs::Close();
  engine::Application::SetPersistentDataPath(folder);
  engine::PlayerPrefs::SetInt("opened", 1);  // opens the store outside the measurement

  constexpr int kFrames = 1000;
  constexpr int kWritesPerFrame = 20;
  constexpr auto kFrame = std::chrono::microseconds(16667);
  const std::string text(200, 'j');
  std::vector<double> frameMs;
  for (auto _ : state) {
    frameMs.clear();
    auto next = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) {
      const auto start = std::chrono::steady_clock::now();
      for (int w = 0; w < kWritesPerFrame; ++w) {
        const int i = f * kWritesPerFrame + w;
        if (w % 4 == 0) {
          Kelvaran::EncryptedPlayerPrefs::SetString("json_" + std::to_string(w), text + std::to_string(i));
        } else {
          Kelvaran::EncryptedPlayerPrefs::SetInt("count_" + std::to_string(w), i);
        }
      }
      if (f % 100 == 99) engine::PlayerPrefs::Save();
      frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      next += kFrame;
      std::this_thread::sleep_until(next);
    }
  }
  std::vector<double> sorted = frameMs;
  std::sort(sorted.begin(), sorted.end());
  state.counters["median_frame_ms"] = sorted[sorted.size() / 2];
  state.counters["p99_frame_ms"] = sorted[sorted.size() * 99 / 100];
  state.counters["worst_frame_ms"] = sorted.back();
  state.counters["frames_over_16_7ms"] =
      static_cast<double>(std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > 16.7; }));
  engine::PlayerPrefs::Close();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace

BENCHMARK(BM_ProfileWriteBurst)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
