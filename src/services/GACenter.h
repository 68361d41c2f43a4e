// The game's one door to analytics: forms event names from a category and an action, and stays silent
// until the analytics service has confirmed at start-up that it can run. Events logged before that are
// dropped, never queued.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/Singleton.h"
#include "platform/services/AnalyticsService.h"

namespace Kelvaran {

class GACenter : public Singleton<GACenter> {
 public:
  // Stored values: analytics dashboards group events by these numbers.
  enum class CATEGORY {
    UI = 0,
    ADS = 1,
    GAME = 2,
    ITEM = 4,
    SESSION = 5,
    UPGRADE = 6,
    SYSTEM = 8,
    ATTENDANCE = 12,
    MISSION = 13,
  };
  using Parameter = engine::AnalyticsService::Parameter;

  // The analytics service is ready; every logging operation drops its event while this is false.
  bool passDependency = false;

  void LogEvent(CATEGORY category, std::string_view action);
  void LogEventWithValue(CATEGORY category, std::string_view action, std::string_view param, int64_t value);
  void LogEventWithParams(CATEGORY category, std::string_view action, const std::vector<Parameter>& parames);

  // The readiness check, called once by the loading scene. The answer is handled on the main thread a
  // few frames later: it initialises the service and logs the session's start event.
  void CheckDependency();

  // "UI", "ADS", ...: the member's name as it appears in event names.
  static const char* CategoryName(CATEGORY category);
  // Category name, "_" and the action unchanged (ADS + "boost_rubi" -> "ADS_boost_rubi").
  static std::string EventName(CATEGORY category, std::string_view action);

 private:
  friend class Singleton<GACenter>;
  GACenter() = default;
  void OnDependencyChecked(engine::AnalyticsService::DependencyStatus status);
};

}  // namespace Kelvaran
