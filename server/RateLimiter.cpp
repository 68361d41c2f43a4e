/*
 * Keeps a queue of invalid attempts per address, oldest first, and drops expired ones from the
 * front when that address is checked or recorded, under one mutex.
 */
#include "RateLimiter.h"

namespace zorblast::server {

void RateLimiter::Prune(std::deque<Clock::time_point>& attempts, Clock::time_point now) const {
  while (!attempts.empty() && attempts.front() + window_ <= now) attempts.pop_front();
}

int RateLimiter::RetryAfter(const std::string& address, Clock::time_point now) {
  if (limit_ <= 0) return 0;
  std::lock_guard lock(mutex_);
  const auto it = attempts_.find(address);
  if (it == attempts_.end()) return 0;
  Prune(it->second, now);
  if (int(it->second.size()) < limit_) return 0;
  // Rounds up: with a 60 s window and the oldest attempt 2.5 s ago, 57.5 becomes 58.
  const auto wait = std::chrono::ceil<std::chrono::seconds>(it->second.front() + window_ - now).count();
  return wait < 1 ? 1 : int(wait);
}

void RateLimiter::RecordInvalid(const std::string& address, Clock::time_point now) {
  if (limit_ <= 0) return;
  std::lock_guard lock(mutex_);
  auto& attempts = attempts_[address];
  Prune(attempts, now);
  attempts.push_back(now);
  while (int(attempts.size()) > limit_) attempts.pop_front();
  // Addresses that never come back are pruned only here; sweeping once per 4096 records spreads
  // the cost.
  if (++recordsSinceSweep_ >= 4096) {
    recordsSinceSweep_ = 0;
    for (auto i = attempts_.begin(); i != attempts_.end();) {
      Prune(i->second, now);
      i = i->second.empty() ? attempts_.erase(i) : std::next(i);
    }
  }
}

}  // namespace zorblast::server
