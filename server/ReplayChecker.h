// Plays a submitted replay again in a worker process of the game (`REPLAYER --headless --replay FILE
// --data-dir DIR`) and reads the score it reached. The file comes from anyone, so the worker runs
// under limits the server sets before it starts: CPU time, address space, file size, no core dump,
// a wall deadline after which its whole process group is killed, and a bound on what it may print.
// Nothing the worker does can cost the server more than one blocked caller for the deadline.
//
// Check runs one worker and waits for it; callers bound how many run at once (HttpService's pool).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace zorblast::server {

struct ReplayLimits {
  std::string replayer;       // the game binary
  std::string scratch;        // where each check makes its folder (replay file, data folder), removed after
  int cpuSeconds = 5;
  uint64_t addressSpaceBytes = uint64_t(1) << 30;
  uint64_t fileBytes = uint64_t(16) << 20;  // any file the worker writes
  int wallMilliseconds = 10000;
  size_t maxOutputBytes = 4096;             // stdout and stderr each; more ends the worker
};

struct ReplayVerdict {
  // Match: replayed to the recorded score. Mismatch: replayed, to another score. Invalid: the
  // replayer refused the file. Failed: no answer to trust (killed, crashed, a malformed answer).
  enum class Outcome { Match, Mismatch, Invalid, Failed };
  Outcome outcome = Outcome::Failed;
  int64_t score = 0;    // what the replay reached
  int64_t claimed = 0;  // what the file says it reached
  uint64_t seed = 0;
  int64_t frames = 0;
  std::string dataVersion;
  int64_t format = 0;
  std::string reason;   // Invalid: the replayer's line; Failed: what went wrong (for the operator)
};

class ReplayChecker {
 public:
  explicit ReplayChecker(ReplayLimits limits) : limits_(std::move(limits)) {}

  ReplayVerdict Check(const std::string& replay) const;
  const ReplayLimits& limits() const { return limits_; }

 private:
  ReplayLimits limits_;
};

}  // namespace zorblast::server
