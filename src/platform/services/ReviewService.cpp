/*
 * Runs a review in two steps, each giving an operation whose isDone tells the caller when it has
 * finished: a request answered later with a token or an error, then a rating dialog, of which one
 * can be open at a time. The request counter, the epoch and the open dialog are shared by all
 * managers.
 */
#include "platform/services/ReviewService.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/Trace.h"
#include "platform/services/Application.h"
#include "platform/services/Overlay.h"
#include "platform/services/ServiceWorkers.h"
#include "platform/services/Settings.h"

namespace engine::review {
namespace {
constexpr double kLatency = 0.2;
std::shared_ptr<OverlayView>& Dialog() {
  static std::shared_ptr<OverlayView> d;
  return d;
}
int& Counter() {
  static int n = 0;
  return n;
}
// A reset drops the answers of requests made before it.
int& Epoch() {
  static int e = 0;
  return e;
}

void Record(int stars) {
  std::ofstream out(ReviewManager::logPath(), std::ios::app);
  out << nlohmann::json{{"stars", stars}}.dump() << '\n';
  Trace::Event("review", {{"stars", stars}});
}
}  // namespace

std::shared_ptr<AsyncOperation<ReviewInfo>> ReviewManager::RequestReviewFlow() {
  auto op = std::make_shared<AsyncOperation<ReviewInfo>>();
  const int error = static_cast<int>(Settings::GetInt("review.requestError", 0));
  const std::string token = "review-" + std::to_string(++Counter());
  Trace::Event("review", {{"requested", true}, {"error", error}});
  ServiceWorkers::Answer(kLatency, [op, error, token, epoch = Epoch()] {
    // The epoch was copied when the request was made; after a reset the two differ, and the
    // operation is left not done.
    if (epoch != Epoch()) return;
    op->error = error;
    // With an error the token stays empty, and LaunchReviewFlow then finishes at once without a
    // dialog.
    if (error == 0) op->result.token = token;
    op->isDone = true;
  });
  return op;
}

std::shared_ptr<AsyncOperation<bool>> ReviewManager::LaunchReviewFlow(const ReviewInfo& info) {
  auto op = std::make_shared<AsyncOperation<bool>>();
  if (info.token.empty() || Dialog()) {
    op->isDone = true;
    return op;
  }
  OverlayView view;
  view.kind = "review";
  view.title = "Enjoying Zorblast?";
  view.lines = {"Tap a star to rate it on the store."};
  view.background = {0.12f, 0.12f, 0.16f, 1};
  auto answer = [op](int stars) {
    Record(stars);
    // Close needs the pointer that the next line drops; once it is dropped, a new launch can show
    // its dialog.
    Overlay::Close(Dialog());
    Dialog().reset();
    op->result = stars > 0;
    op->isDone = true;
  };
  for (int i = 1; i <= 5; ++i) {
    OverlayView::Button star;
    star.name = "ReviewStar" + std::to_string(i);
    star.label = std::to_string(i) + "*";
    // Stars start 0.155 apart and are 0.13 wide: the first begins at 0.12, the fifth at 0.74,
    // ending at 0.87.
    star.area = {0.12f + 0.155f * static_cast<float>(i - 1), 0.48f, 0.13f, 0.07f};
    star.onClick = [answer, i] { answer(i); };
    view.buttons.push_back(std::move(star));
  }
  OverlayView::Button later;
  later.name = "ReviewNotNow";
  later.label = "Not now";
  later.area = {0.35f, 0.62f, 0.30f, 0.06f};
  later.onClick = [answer] { answer(0); };
  view.buttons.push_back(std::move(later));
  view.backButton = "ReviewNotNow";
  Dialog() = Overlay::Show(std::move(view));
  return op;
}

std::string ReviewManager::logPath() { return Application::persistentDataPath() + "/reviews.jsonl"; }

int ReviewManager::requests() { return Counter(); }

void ReviewManager::ResetForTests() {
  ServiceWorkers::JoinAll();
  Counter() = 0;
  // Joined workers may have left answers with the dispatcher; the new epoch makes those do
  // nothing.
  ++Epoch();
  if (Dialog()) Overlay::Close(Dialog());
  Dialog().reset();
}

}  // namespace engine::review
