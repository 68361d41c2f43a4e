// Game-wide constants.
#pragma once

namespace Kelvaran {

struct DEFINE {
  // Upper bound of the stored connection-reward count.
  static constexpr int MAX_CONNECTION_GOLD = 200;
};

}  // namespace Kelvaran
