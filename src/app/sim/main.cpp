// zorblast-sim: plays the real game headless with a wave pattern, many autoplay runs per bot skill on
// all cores, and writes a balance report.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/sim/Simulator.h"
#include "cli/CommandLine.h"

namespace {
using Clock = std::chrono::steady_clock;

// A bar that redraws in place on a terminal; elsewhere a plain line at every tenth.
class ProgressDisplay {
 public:
  // The terminal test is on stderr because both forms of progress go there; redirecting stdout
  // does not change which one is used.
  explicit ProgressDisplay(std::string what) : what_(std::move(what)), tty_(::isatty(STDERR_FILENO)) {}
  void operator()(int done, int total) {
    const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
    const double rate = elapsed > 0 ? done / elapsed : 0;
    // Assumes the average rate since the start holds: 50 of 200 runs in 10 s is 5 runs/s, so 150 /
    // 5 = 30 s left. A zero rate gives 0 instead of a division by zero.
    const double left = rate > 0 ? (total - done) / rate : 0;
    if (tty_) {
      const double now = elapsed;
      // Limits redraws to one per 0.1 s. The last call is exempt, or the bar could stop short of
      // full and never get its newline.
      if (done < total && now - lastDraw_ < 0.1) return;
      lastDraw_ = now;
      constexpr int kWidth = 30;
      // Integer division rounds down: 45 of 200 fills 45 * 30 / 200 = 6 cells and leaves 24 dots.
      const int filled = total ? done * kWidth / total : kWidth;
      std::fprintf(stderr, "\r%s [%s%s] %d/%d runs  %.0f runs/s  %s left ", what_.c_str(),
                   std::string(static_cast<size_t>(filled), '#').c_str(),
                   std::string(static_cast<size_t>(kWidth - filled), '.').c_str(), done, total, rate, Time(left).c_str());
      if (done == total) std::fputc('\n', stderr);
    } else {
      const int tenth = total ? done * 10 / total : 10;
      // At 37 of 200 the tenth is 1, and nothing more is printed until run 40 makes it 2. The
      // initial -1 lets the first call print.
      if (tenth == lastTenth_ && done < total) return;
      lastTenth_ = tenth;
      std::fprintf(stderr, "zorblast-sim: %s: %d/%d runs, %.0f runs/s, %s left\n", what_.c_str(), done, total, rate,
                   Time(left).c_str());
    }
  }

 private:
  // Rounds to the nearest second: 89.6 becomes 1:30. Minutes do not roll over into hours, so 3700
  // s reads 61:40.
  static std::string Time(double s) {
    char b[32];
    const int t = static_cast<int>(s + 0.5);
    std::snprintf(b, sizeof b, "%d:%02d", t / 60, t % 60);
    return b;
  }
  std::string what_;
  bool tty_;
  // Starts counting at construction, so a display is built just before the study it times, and
  // each study has its own.
  Clock::time_point start_ = Clock::now();
  double lastDraw_ = -1;
  int lastTenth_ = -1;
};

// Returns 1 so that callers can end main with it; status 2 is kept for a bad command line.
int Fail(const std::string& line) {
  std::fprintf(stderr, "zorblast-sim: %s\n", line.c_str());
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  sim::SimOptions options;
  std::string error;
  switch (sim::ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    case sim::SimParse::kHelp:
      std::fputs(sim::SimHelpText().c_str(), stdout);
      return 0;
    case sim::SimParse::kVersion:
      std::printf("zorblast-sim %s\n", std::string(cli::Version()).c_str());
      return 0;
    case sim::SimParse::kError:
      std::fprintf(stderr, "zorblast-sim: %s\n", error.c_str());
      return 2;
    case sim::SimParse::kRun:
      break;
  }
  nlohmann::json pattern, other;
  std::string name;
  // The first source that applies wins: a server over the packed pattern, and that over a pattern
  // file.
  if (!options.server.empty()) {
    if (!sim::FetchServedPattern(options.server, pattern, &error)) return Fail(error);
    name = "served by " + options.server;
  } else if (options.packed) {
    if (!sim::LoadPackedPattern(pattern, &error)) return Fail(error);
    name = "packed waveInfo";
  } else {
    if (!sim::LoadPatternFile(options.patternPath, pattern, &error)) return Fail(error);
    name = std::filesystem::path(options.patternPath).filename().string();
  }
  // The comparison pattern and the report folder are dealt with before any run, so a bad path
  // fails before simulation time is spent.
  if (!options.comparePath.empty() && !sim::LoadPatternFile(options.comparePath, other, &error)) return Fail(error);
  if (!sim::PrepareReportFolder(options.outDir, &error)) return Fail(error);

  const auto started = Clock::now();
  ProgressDisplay progress(name);
  // Passed by reference, so the throttling state stays in this one object even if the callback is
  // copied.
  const sim::Study study = sim::RunStudy(name, pattern, options, std::ref(progress));
  sim::Study second;
  if (!options.comparePath.empty()) {
    std::string otherName = std::filesystem::path(options.comparePath).filename().string();
    // Files of the same name in two folders would get the same label; the second then goes by its
    // whole path.
    if (otherName == name) otherName = options.comparePath;
    ProgressDisplay otherProgress(otherName);
    second = sim::RunStudy(otherName, other, options, std::ref(otherProgress));
  }
  // Taken before the report is written, so the time covers the studies alone.
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  if (!sim::WriteReport(options.outDir, study, options.comparePath.empty() ? nullptr : &second, &error))
    return Fail(error);

  int runs = 0, failed = 0, careers = 0, careersFailed = 0;
  for (const sim::Study* s : std::vector<const sim::Study*>{&study, &second})
    for (const auto& k : s->skills) {
      // Failures are held apart from the completed runs, so the total adds both: 98 runs and 2
      // failures print as 100 runs (2 failed).
      runs += static_cast<int>(k.runs.size() + k.failures.size());
      failed += static_cast<int>(k.failures.size());
      careers += static_cast<int>(k.careers.size() + k.careerFailures.size());
      careersFailed += static_cast<int>(k.careerFailures.size());
    }
  std::fprintf(stderr, "zorblast-sim: %d runs (%d failed) and %d careers (%d failed) in %.1f s; report in %s/report.md\n",
               runs, failed, careers, careersFailed, seconds, options.outDir.c_str());
  // Failed runs do not change the exit status; 0 means the studies ran and the report was written.
  return 0;
}
