// Runs numbered jobs in forked worker processes, one job at a time per worker. A worker that dies
// (a crash, an abort, an exit) fails the job it held; the pool starts a new worker and goes on. Results
// are kept by job number, so they do not depend on which worker played what or in which order.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace sim {

class WorkerPool {
 public:
  // Runs in a worker: the result of one job as text.
  using Work = std::function<std::string(int job)>;
  // Runs in the caller after each finished job: jobs done so far, of the total.
  using Progress = std::function<void(int done, int total)>;

  struct Result {
    bool ok = false;
    std::string text;     // what the work returned
    std::string failure;  // why the worker died, when it did
  };

  // Plays jobs 0..count-1 on `workers` processes (at least 1) and returns their results by number.
  // Workers are forked from the caller, so they start from its state; `work` must not rely on anything
  // a previous job left behind.
  static std::vector<Result> Run(int count, int workers, const Work& work, const Progress& progress = nullptr);
};

}  // namespace sim
