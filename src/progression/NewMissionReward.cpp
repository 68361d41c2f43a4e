/*
 * Pays a watched advertisement by renewing the finished missions, then tells the player through an
 * alert and records the payment in the trace and in analytics. The profile supplies the figures
 * for the report.
 */
#include "progression/NewMissionReward.h"

#include <string>

#include "data/GameProperty.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "progression/DailyMissions.h"
#include "screens/AlertViewController.h"
#include "screens/MissionPanel.h"
#include "services/GACenter.h"

namespace Kelvaran {

NewMissionReward::NewMissionReward(engine::Ref<MissionPanel> missionPanel) : missionPanel_(missionPanel) {}

void NewMissionReward::Pay() {
  GameProperty& profile = GameProperty::Instance();
  // Counted before the renewal below, which replaces the very missions this number describes.
  const int renewed = DailyMissions::PaidCount();
  MissionPanel* panel = missionPanel_.get();
  // A panel that is gone or inactive in the hierarchy takes the static path, which needs no panel
  // object.
  if (panel && panel->gameObject().activeInHierarchy())
    panel->ResetAndRefresh();
  else
    MissionPanel::LogicRest();
  AlertViewController::Instance().Show("You received " + std::to_string(renewed) + " new missions.", nullptr);
  // The value returned here goes out as num_try in the analytics event.
  const int tries = profile.AddNumAdsMission();
  engine::Trace::Event("ad", {{"kind", "rewarded"}, {"paid", "NEW_MISSION"}, {"missions", renewed}});
  GACenter::Instance().LogEventWithParams(
      GACenter::CATEGORY::ADS, "new_mission",
      {GACenter::Parameter::String("session", std::to_string(profile.GetSessionCount())),
       GACenter::Parameter::String("gameCount", std::to_string(profile.GetGamePlayCount())),
       GACenter::Parameter::String("bestScore", std::to_string(profile.GetBestScore())),
       GACenter::Parameter::String("num_try", std::to_string(tries))});
}

}  // namespace Kelvaran
