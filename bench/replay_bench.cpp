// What recording a run costs: the recorder's work in a frame (its count of the frame and a strike now
// and then), and at the run's end the file written into the data folder, with the size of a minute's
// replay. The frame's share is what must stay unmeasurable beside a battle frame (BM_FrameMixed).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/services/Application.h"
#include "platform/store/PlayerPrefs.h"
#include "replay/Replay.h"
#include "replay/ReplayFolder.h"
#include "replay/ReplayRecorder.h"

namespace {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorblast-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
    engine::PlayerPrefs::Close();
    engine::Application::SetPersistentDataPath(path_);
  }
  ~ScratchFolder() {
    engine::PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

 private:
  std::string path_;
};

// A minute as a player strikes it: a strike every 24 frames or so, three skill presses.
Kelvaran::Replay AMinute() {
  Kelvaran::Replay r;
  r.dataVersion = "0123456789abcdef";
  r.seed = 4503599627370495ull;
  r.costume = 10000;
  r.upgrades = {3, 2, 1};
  for (uint32_t f = 20; f < 3600; f += 20 + f % 9) r.strikes.push_back({f, (f / 7) % 2 == 0});
  r.skill = {900, 2000, 3100};
  r.secondChance = Kelvaran::Replay::SecondChance::kDeclined;
  r.secondChanceFrame = 3600;
  r.frames = 3600;
  r.score = 150;
  return r;
}

// A frame's recording: the frame counted, and the strike of one frame in 24.
void BM_ReplayRecordingPerFrame(benchmark::State& state) {
  ScratchFolder folder;
  Kelvaran::ReplayRecorder& recorder = Kelvaran::ReplayRecorder::Instance();
  recorder.BeginRun(false);
  uint32_t frame = 0;
  for (auto _ : state) {
    recorder.BeforeFrame(1);
    if (++frame % 24 == 0) recorder.Strike(frame % 48 == 0);
    // A run is at most an hour: start another before the lists reach their bound.
    if (frame % 200000 == 0) recorder.BeginRun(true);
  }
  benchmark::DoNotOptimize(recorder.Current().strikes.size());
}
BENCHMARK(BM_ReplayRecordingPerFrame)->Unit(benchmark::kNanosecond);

// The run's end: a minute's replay encoded and kept (its file, the best's, the oldest dropped).
void BM_ReplayKeptAtRunEnd(benchmark::State& state) {
  ScratchFolder folder;
  const Kelvaran::Replay minute = AMinute();
  for (auto _ : state) Kelvaran::ReplayFolder::Keep(minute);
  state.counters["bytes_per_minute"] = static_cast<double>(minute.Encode().size());
}
BENCHMARK(BM_ReplayKeptAtRunEnd)->Unit(benchmark::kMicrosecond);

// Reading a minute's file with every check, as a replay or the server's check starts.
void BM_ReplayDecodeAMinute(benchmark::State& state) {
  const std::string text = AMinute().Encode();
  Kelvaran::Replay read;
  std::string error;
  for (auto _ : state) benchmark::DoNotOptimize(Kelvaran::Replay::Decode(text, read, error));
}
BENCHMARK(BM_ReplayDecodeAMinute)->Unit(benchmark::kMicrosecond);

}  // namespace
