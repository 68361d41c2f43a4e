// Slows guessing: an address that made `limit` invalid coupon attempts within `window` is refused
// until the oldest of them leaves the window. Memory is bounded by `limit` timestamps per address,
// and addresses whose attempts have all expired are swept.
#pragma once
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zorblast::server {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  // A limit of 0 turns the limiter off.
  RateLimiter(int limit, std::chrono::seconds window) : limit_(limit), window_(window) {}

  // Whole seconds until `address` may try again (at least 1), or 0 when it may try now.
  int RetryAfter(const std::string& address, Clock::time_point now);
  void RecordInvalid(const std::string& address, Clock::time_point now);

 private:
  void Prune(std::deque<Clock::time_point>& attempts, Clock::time_point now) const;

  const int limit_;
  const std::chrono::seconds window_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::deque<Clock::time_point>> attempts_;
  size_t recordsSinceSweep_ = 0;
};

}  // namespace zorblast::server
