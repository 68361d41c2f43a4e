// One profile write through to SQLite, as the game makes it on its main thread: a plain preference
// store write, and a checked profile write (value plus its two check entries in one transaction).
// Each iteration is timed on its own so the median and the tail (a write that meets a checkpoint costs a
// dropped frame) are reported; the budget is a median of at most 100 us.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "data/GameProperty.h"
#include "platform/services/Application.h"
#include "platform/store/PlayerPrefs.h"

namespace {

class ScratchProfile {
 public:
  ScratchProfile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorblast-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
    engine::PlayerPrefs::Close();
    engine::Application::SetPersistentDataPath(path_);
  }
  ~ScratchProfile() {
    engine::PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

 private:
  std::string path_;
};

// Runs write once per iteration, timing each, and reports median, 99th percentile and worst in us.
template <class Write>
void TimeEachWrite(benchmark::State& state, Write write) {
  ScratchProfile profile;
  write(0);  // opens the store outside the measurement
  std::vector<double> us;
  us.reserve(1 << 16);
  int i = 1;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    write(i++);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(us.begin(), us.end());
  const auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<size_t>(q * us.size()))]; };
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = us.back();
}

void BM_PlayerPrefsSetInt(benchmark::State& state) {
  TimeEachWrite(state, [](int i) { engine::PlayerPrefs::SetInt("rubi", i); });
}

void BM_GamePropertySetRubi(benchmark::State& state) {
  Kelvaran::GameProperty& gp = Kelvaran::GameProperty::Instance();
  TimeEachWrite(state, [&](int i) { gp.SetRubi(i); });
}

}  // namespace

BENCHMARK(BM_PlayerPrefsSetInt)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GamePropertySetRubi)->Iterations(10000)->Unit(benchmark::kMicrosecond);
