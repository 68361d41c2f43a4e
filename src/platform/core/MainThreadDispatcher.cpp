/*
 * Collects callbacks under one mutex and runs them from RunPending after the lock is released.
 * Enqueue appends to a plain list, while Reserve makes an empty entry that Post fills later by
 * ticket id. RunPending moves out what is due, in deterministic mode after waiting for the due
 * tickets that are still unanswered.
 */
#include "platform/core/MainThreadDispatcher.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "platform/core/Time.h"

namespace engine {
namespace {
struct Reserved {
  int64_t dueFrame = 0;
  bool posted = false;
  std::function<void()> action;
};
struct State {
  std::mutex mutex;
  std::condition_variable posted;
  std::vector<std::function<void()>> plain;
  // Ids only grow and the map is sorted by them, so walking it gives reservation order.
  std::map<uint64_t, Reserved> tickets;
  uint64_t nextId = 1;
  uint64_t epoch = 0;  // bumped by Clear so that late posts of old tickets are dropped
  bool deterministic = false;
};
State& S() {
  static State s;
  return s;
}
// A deterministic run waits this long for a late answer before it gives up on it; a thread that takes
// longer has hung, and stalling the game forever would help nobody.
constexpr auto kMaxWait = std::chrono::seconds(30);
}  // namespace

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.plain.push_back(std::move(action));
}

MainThreadDispatcher::Ticket MainThreadDispatcher::Reserve(int latencyFrames) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  // With frameCount at 10, a latency of 0 is raised to 1 and the ticket is due at frame 11.
  const Ticket t{s.nextId++, Time::frameCount() + std::max(1, latencyFrames)};
  s.tickets[t.id] = Reserved{t.dueFrame, false, nullptr};
  return t;
}

void MainThreadDispatcher::Post(Ticket ticket, std::function<void()> action) {
  State& s = S();
  {
    std::lock_guard lock(s.mutex);
    auto it = s.tickets.find(ticket.id);
    // A ticket that was delivered, given up on or cleared has no entry, and a second post must not
    // replace the first answer.
    if (it == s.tickets.end() || it->second.posted) return;
    it->second.posted = true;
    it->second.action = std::move(action);
  }
  s.posted.notify_all();
}

void MainThreadDispatcher::SetDeterministic(bool deterministic) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.deterministic = deterministic;
}

bool MainThreadDispatcher::IsDeterministic() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.deterministic;
}

void MainThreadDispatcher::RunPending() {
  State& s = S();
  const int64_t frame = Time::frameCount();
  std::vector<std::function<void()>> due;
  {
    std::unique_lock lock(s.mutex);
    if (s.deterministic) {
      // Checked with the mutex held; wait_for releases it while sleeping, which lets Post get in.
      auto ready = [&] {
        for (const auto& [id, r] : s.tickets)
          if (r.dueFrame <= frame && !r.posted) return false;
        return true;
      };
      if (!s.posted.wait_for(lock, kMaxWait, ready)) {
        std::fprintf(stderr, "zorblast: a worker thread did not answer within 30 s; going on without it\n");
        // Without this the next frame would wait again for the same tickets.
        std::erase_if(s.tickets, [&](const auto& kv) { return kv.second.dueFrame <= frame && !kv.second.posted; });
      }
    }
    for (auto it = s.tickets.begin(); it != s.tickets.end();) {
      // Outside deterministic mode a posted answer goes out at once, whatever its dueFrame.
      const bool isDue = it->second.posted && (!s.deterministic || it->second.dueFrame <= frame);
      if (isDue) {
        due.push_back(std::move(it->second.action));
        it = s.tickets.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& a : s.plain) due.push_back(std::move(a));
    s.plain.clear();
  }
  // The lock is free here, so an action can call Enqueue or Reserve without deadlock.
  for (auto& action : due)
    if (action) action();
}

size_t MainThreadDispatcher::OutstandingTickets() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.tickets.size();
}

void MainThreadDispatcher::Clear() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  // nextId is not reset, so an old ticket cannot match a new reservation.
  s.plain.clear();
  s.tickets.clear();
  ++s.epoch;
}

}  // namespace engine
