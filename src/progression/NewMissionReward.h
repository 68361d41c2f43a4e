// New missions for a rewarded advertisement: every completed and paid mission is replaced, on the
// mission screen when it shows (which then starts a new mission day), else in the profile alone; an
// alert tells how many were renewed, and the tries are counted.
#pragma once
#include "platform/core/Ref.h"
#include "services/RewardedAdReward.h"

namespace Kelvaran {

class MissionPanel;

class NewMissionReward : public RewardedAdReward {
 public:
  explicit NewMissionReward(engine::Ref<MissionPanel> missionPanel);
  void Pay() override;

 private:
  engine::Ref<MissionPanel> missionPanel_;
};

}  // namespace Kelvaran
