// The three daily missions as one table of slots, one per category: what the mission counts of a run,
// where the profile keeps its count, position and paid flag, its title and the analytics action of its
// payment. The mission day, the progress a run adds and the payment of a completed mission are rules
// over that table; the mission screen only shows them.
//
// A mission is open (flag clear, count below target), then completed and paid (flag set, as the run
// that completes it is counted), then replaced by Renew (count 0, a newly drawn position, flag clear).
// Counts never exceed their target.
//
// Trace event "mission" {category, count, target, paid} for each stored progress, each payment and each
// replaced mission.
#pragma once
#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "progression/MissionInfo.h"

namespace Kelvaran {

class GameProperty;

// What a finished run brings to the missions: one game, its kills (the score) and its skill uses.
struct MissionRun {
  int games = 1;
  int score = 0;
  int missionSkillCount = 0;
};

class DailyMissions {
 public:
  struct Slot {
    MissionInfo::CATEGORY category;
    // The category in the trace and the state dump.
    const char* name;
    // What the mission counts of a run.
    int MissionRun::*counts;
    int (GameProperty::*count)();
    void (GameProperty::*setCount)(int);
    int (GameProperty::*position)();
    void (GameProperty::*setPosition)(int);
    bool (GameProperty::*paid)();
    void (GameProperty::*setPaid)(bool);
    // The title is titleHead + target + titleTail.
    const char* titleHead;
    const char* titleTail;
    // The analytics action (category MISSION) of its payment.
    const char* action;
  };

  // What adding a run did to one mission.
  struct Progress {
    int count = 0;
    // The count was stored (the run brought some of what the mission counts).
    bool moved = false;
    // The mission is due its reward now.
    bool completed = false;
  };

  // The ruby balance around a payment.
  struct Payment {
    int before = 0;
    int after = 0;
  };

  // The slots in the order game, enemy kills, skill uses: the order a run is counted and paid in.
  static const std::array<Slot, 3>& Slots();
  static const Slot& Of(MissionInfo::CATEGORY category);

  static bool Paid(const Slot& slot);
  // The stored count, at most the target: the count shown and counted on.
  static int Count(const Slot& slot, const MissionInfo& mission);
  static std::string Title(const Slot& slot, int target);
  // How many missions are completed and paid (0 to 3): the missions an advertisement renews.
  static int PaidCount();

  // Replaces every completed and paid mission; open missions keep their position and count.
  static void Renew();
  // Whether a new local day began since the mission day started. Never while the server time is unknown,
  // nor when the clock went back (the start after today).
  static bool DayOver();
  // Stores now as the start of the mission day; an unknown time is no start of a day.
  static void StartDay();

  // Adds a run to an open mission: the count rises by what the run brought, up to the target, and is
  // stored when the run brought some. A paid mission takes nothing.
  static Progress Add(const Slot& slot, const MissionInfo& mission, const MissionRun& run);
  // Marks the mission paid and adds its reward, in one profile transaction.
  static Payment Pay(const Slot& slot, const MissionInfo& mission);

  // Every mission's position, count, record and flag, and the start of the mission day.
  static nlohmann::json Dump();
};

}  // namespace Kelvaran
