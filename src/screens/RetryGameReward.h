// The second chance of a rewarded advertisement: the retry offer counts as paid and the click-to-start
// prompt resumes the run. An offer that closed (run out or declined) while the advertisement answered
// pays nothing: the run is over, and a second chance now would revive a finished run.
#pragma once
#include "platform/core/Ref.h"
#include "services/RewardedAdReward.h"

namespace Kelvaran {

class RetryPanel;
class UIController;

class RetryGameReward : public RewardedAdReward {
 public:
  RetryGameReward(engine::Ref<RetryPanel> retryPanel, engine::Ref<UIController> uiController);
  void Pay() override;

 private:
  engine::Ref<RetryPanel> retryPanel_;
  engine::Ref<UIController> uiController_;
};

}  // namespace Kelvaran
