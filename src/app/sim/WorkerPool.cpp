#include "app/sim/WorkerPool.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace sim {
namespace {

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

struct Worker {
  pid_t pid = -1;
  int toWorker = -1;
  int fromWorker = -1;
  int job = -1;  // the job it holds, -1 when idle
};

// Jobs arrive as a 32-bit number (-1: stop); results leave as a 32-bit length and the text.
[[noreturn]] void WorkerMain(int in, int out, const WorkerPool::Work& work) {
  for (;;) {
    int32_t job = -1;
    if (!ReadAll(in, &job, sizeof job) || job < 0) ::_exit(0);
    const std::string text = work(job);
    const uint32_t size = static_cast<uint32_t>(text.size());
    if (!WriteAll(out, &size, sizeof size) || !WriteAll(out, text.data(), text.size())) ::_exit(1);
  }
}

bool Start(Worker& w, std::vector<Worker>& all, const WorkerPool::Work& work) {
  int down[2], up[2];
  if (::pipe(down) != 0) return false;
  if (::pipe(up) != 0) {
    ::close(down[0]);
    ::close(down[1]);
    return false;
  }
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t pid = ::fork();
  if (pid < 0) {
    for (int fd : {down[0], down[1], up[0], up[1]}) ::close(fd);
    return false;
  }
  if (pid == 0) {
    // A sibling's pipes left open here would hide that sibling's death from the pool.
    for (const Worker& other : all) {
      if (other.toWorker >= 0) ::close(other.toWorker);
      if (other.fromWorker >= 0) ::close(other.fromWorker);
    }
    ::close(down[1]);
    ::close(up[0]);
    WorkerMain(down[0], up[1], work);
  }
  ::close(down[0]);
  ::close(up[1]);
  w.pid = pid;
  w.toWorker = down[1];
  w.fromWorker = up[0];
  w.job = -1;
  return true;
}

void Stop(Worker& w) {
  if (w.toWorker >= 0) ::close(w.toWorker);
  if (w.fromWorker >= 0) ::close(w.fromWorker);
  w.toWorker = w.fromWorker = -1;
}

// Why a worker that closed its pipe went away.
std::string Reap(Worker& w) {
  int status = 0;
  std::string why = "the worker went away";
  if (w.pid > 0 && ::waitpid(w.pid, &status, 0) == w.pid) {
    if (WIFSIGNALED(status))
      why = std::string("the worker died of signal ") + std::to_string(WTERMSIG(status)) + " (" +
            ::strsignal(WTERMSIG(status)) + ")";
    else if (WIFEXITED(status))
      why = "the worker exited with status " + std::to_string(WEXITSTATUS(status));
  }
  w.pid = -1;
  return why;
}

}  // namespace

std::vector<WorkerPool::Result> WorkerPool::Run(int count, int workers, const Work& work, const Progress& progress) {
  std::vector<Result> results(static_cast<size_t>(std::max(0, count)));
  if (count <= 0) return results;
  workers = std::max(1, std::min(workers, count));
  // A worker that dies while we write to it must not take the caller down.
  struct sigaction ignore {}, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);

  std::vector<Worker> pool(static_cast<size_t>(workers));
  int next = 0, done = 0;
  auto finish = [&](int job, Result r) {
    results[static_cast<size_t>(job)] = std::move(r);
    ++done;
    if (progress) progress(done, count);
  };
  // Hands the next job to an idle worker, starting (or restarting) it first when needed.
  auto feed = [&](Worker& w) {
    while (next < count) {
      if (w.pid < 0 && !Start(w, pool, work)) {
        finish(next++, {false, {}, "cannot start a worker process"});
        continue;
      }
      const int32_t job = next;
      if (WriteAll(w.toWorker, &job, sizeof job)) {
        w.job = next++;
        return;
      }
      Stop(w);
      Reap(w);  // it died idle: start another and try again
    }
  };
  for (Worker& w : pool) feed(w);

  while (done < count) {
    std::vector<pollfd> fds;
    std::vector<Worker*> owners;
    for (Worker& w : pool)
      if (w.job >= 0) {
        fds.push_back({w.fromWorker, POLLIN, 0});
        owners.push_back(&w);
      }
    if (fds.empty()) break;  // nothing in flight and nothing could be started
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (size_t i = 0; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      Worker& w = *owners[i];
      uint32_t size = 0;
      std::string text;
      bool ok = ReadAll(w.fromWorker, &size, sizeof size);
      if (ok) {
        text.resize(size);
        ok = ReadAll(w.fromWorker, text.data(), size);
      }
      const int job = w.job;
      w.job = -1;
      if (ok) {
        finish(job, {true, std::move(text), {}});
      } else {
        Stop(w);
        finish(job, {false, {}, Reap(w)});
      }
      feed(w);
    }
  }
  for (Worker& w : pool) {
    if (w.pid < 0) continue;
    const int32_t stop = -1;
    WriteAll(w.toWorker, &stop, sizeof stop);
    Stop(w);
    Reap(w);
  }
  // Jobs never handed out (no worker could be started at all).
  for (int job = next; job < count; ++job) results[static_cast<size_t>(job)].failure = "no worker could run it";
  ::sigaction(SIGPIPE, &previous, nullptr);
  return results;
}

}  // namespace sim
