/*
 * Forms event names and passes events to the analytics service once that is known to be available.
 * CheckDependency asks the service, and the answer reaches OnDependencyChecked, which opens the
 * gate passDependency and logs the session's start. The logging methods test that gate first, so
 * the check has to succeed before anything is sent.
 */
#include "services/GACenter.h"

#include "data/GameProperty.h"
#include "platform/core/Debug.h"

namespace Kelvaran {

using engine::AnalyticsService;

void GACenter::LogEvent(CATEGORY category, std::string_view action) {
  if (!passDependency) return;
  AnalyticsService::LogEvent(EventName(category, action));
}

void GACenter::LogEventWithValue(CATEGORY category, std::string_view action, std::string_view param, int64_t value) {
  if (!passDependency) return;
  AnalyticsService::LogEvent(EventName(category, action), param, value);
}

void GACenter::LogEventWithParams(CATEGORY category, std::string_view action, const std::vector<Parameter>& parames) {
  if (!passDependency) return;
  AnalyticsService::LogEvent(EventName(category, action), parames);
}

// A failed check leaves the gate shut, so a later call may ask again; after a success the call
// does nothing.
void GACenter::CheckDependency() {
  if (passDependency) return;
  // The service delivers its answer on the main thread, so the handler may read the profile and log.
  AnalyticsService::CheckAndFixDependenciesAsync(
      [this](AnalyticsService::DependencyStatus status) { OnDependencyChecked(status); });
}

void GACenter::OnDependencyChecked(AnalyticsService::DependencyStatus status) {
  // Readiness is granted once per process; a second answer (a repeated check) changes nothing.
  if (passDependency) return;
  if (status != AnalyticsService::DependencyStatus::Available) {
    passDependency = false;
    engine::Debug::LogError(std::string("analytics unavailable: ") + AnalyticsService::ToString(status));
    return;
  }
  AnalyticsService::Initialize();
  // Set after Initialize, so no event reaches the service too early, and before the start event
  // below, which would otherwise be dropped.
  passDependency = true;

  GameProperty& profile = GameProperty::Instance();
  const int64_t session = profile.GetSessionCount();
  // Session 1 logs SESSION_FIRST_START alone, without figures; other counts log SESSION_START with
  // the profile's figures.
  if (session == 1) {
    LogEvent(CATEGORY::SESSION, "FIRST_START");
    return;
  }
  LogEventWithParams(CATEGORY::SESSION, "START",
                     {Parameter::Int("session", session), Parameter::Int("highesScore", profile.GetBestScore()),
                      Parameter::Int("rubi", profile.GetRubi()), Parameter::Int("gameCount", profile.GetGamePlayCount())});
}

const char* GACenter::CategoryName(CATEGORY category) {
  // There is no default case, so a compiler can warn when a new category lacks a name; a value
  // outside the list gets "UNKNOWN".
  switch (category) {
    case CATEGORY::UI: return "UI";
    case CATEGORY::ADS: return "ADS";
    case CATEGORY::GAME: return "GAME";
    case CATEGORY::ITEM: return "ITEM";
    case CATEGORY::SESSION: return "SESSION";
    case CATEGORY::UPGRADE: return "UPGRADE";
    case CATEGORY::SYSTEM: return "SYSTEM";
    case CATEGORY::ATTENDANCE: return "ATTENDANCE";
    case CATEGORY::MISSION: return "MISSION";
  }
  return "UNKNOWN";
}

std::string GACenter::EventName(CATEGORY category, std::string_view action) {
  std::string name = CategoryName(category);
  name += '_';
  name += action;
  return name;
}

}  // namespace Kelvaran
