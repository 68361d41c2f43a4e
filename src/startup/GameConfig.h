// The remote advertising switch. It comes from the configuration stored by an earlier start, read once
// at the first use in the process (during the loading scene), so a configuration received in this run
// governs the advertisements only from the next start.
#pragma once
#include "data/Singleton.h"

namespace Kelvaran {

class GameConfig : public Singleton<GameConfig> {
 public:
  // Base, then RefreshConfigData(true).
  void Initialize() override;
  // Applies the stored "json_game_config": when bFromInit and it holds "disableAllAds" as a boolean,
  // takes that value. A stored text that is not a JSON object counts as empty.
  void RefreshConfigData(bool bFromInit);

  bool disableAllAds = false;

 private:
  friend class Singleton<GameConfig>;
  GameConfig() = default;
};

}  // namespace Kelvaran
