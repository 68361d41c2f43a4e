// The throw-away data folder of a headless or autoplay run that names none, so that a bot or a test
// never plays on the player's profile.
#pragma once
#include <string>

#include "app/Options.h"

namespace app {

class ScratchDataFolder {
 public:
  ScratchDataFolder() = default;
  ScratchDataFolder(const ScratchDataFolder&) = delete;
  ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;
  // Removes the folder and everything the run left in it.
  ~ScratchDataFolder();

  // True for a run that plays without a person (headless or the bot) and names no --data-dir: a window
  // run that a person plays keeps the player's folder. A replay always plays on a throw-away profile,
  // so that nothing it does reaches the player's.
  static bool Wanted(const GameOptions& options);

  // Makes a new empty folder under $TMPDIR (else /tmp). False, with the reason in error, when it cannot.
  bool Create(std::string& error);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace app
