// One daily mission of the packed table "missionInfo".
#pragma once

namespace Kelvaran {

class MissionInfo {
 public:
  enum CATEGORY : int { GAME = 0, ENEMYKILL = 1, SKILL = 2 };

  CATEGORY category = GAME;
  int index = 0;
  int maxMission = 1;
  int reward = 0;
  int constraintScore = 0;
};

}  // namespace Kelvaran
