// The in-app review service, standing in for a phone's: a review flow is requested (answered from a
// worker thread through the dispatcher), then launched with the information the request gave. The
// launch shows a rating dialog (Overlay view "review": five star buttons "ReviewStar1".."ReviewStar5"
// and "ReviewNotNow"); the answer is appended to reviews.jsonl in the persistent data folder as
// {"stars": 1..5} or {"stars": 0} for "not now", and traced as "review" {stars}.
//
// Setting "review.requestError" (int, default 0): the error code every request reports.
#pragma once
#include <memory>
#include <string>

namespace engine::review {

struct ReviewInfo {
  std::string token;
};

// An operation awaited until done, as the phone's API gives it.
template <class T>
struct AsyncOperation {
  bool isDone = false;
  int error = 0;  // 0: no error
  T result{};
};

class ReviewManager {
 public:
  std::shared_ptr<AsyncOperation<ReviewInfo>> RequestReviewFlow();
  // Done when the player has answered the dialog (or at once when a dialog already shows).
  std::shared_ptr<AsyncOperation<bool>> LaunchReviewFlow(const ReviewInfo& info);

  static std::string logPath();
  // Review flows requested since the last reset, by every manager.
  static int requests();
  static void ResetForTests();
};

}  // namespace engine::review
