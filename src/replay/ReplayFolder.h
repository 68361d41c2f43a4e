// The replays kept in the data folder: replays/best.replay (the highest score) and the last 20 runs as
// replays/run-NNNNNN.replay, numbered in the order they were played.
#pragma once
#include <optional>
#include <string>

#include "replay/Replay.h"

namespace Kelvaran {

class ReplayFolder {
 public:
  static constexpr size_t kKeptRuns = 20;

  // Writes the run's file (and the best's when it beats it), then drops the runs past the last 20. A
  // folder that cannot be written loses the replay, never the run.
  static void Keep(const Replay& replay);
  // The folder, under the data folder.
  static std::string Path();
  // The kept file, when there is a valid one.
  static std::optional<Replay> Best();
  static std::optional<Replay> Last();
  // Reads a replay file; false with error naming the field (or the file) when it is not one.
  static bool Read(const std::string& path, Replay& out, std::string& error);
};

}  // namespace Kelvaran
