// A headless run that plays a replay file (--replay): reads and checks the file, gives the fresh profile
// what the recorded run started with, passes the loading screen, and prints what the run reached.
#pragma once
#include <optional>
#include <string>

#include "replay/Replay.h"

namespace app {

class ReplayRun {
 public:
  // Reads the file; false after saying why on stderr.
  bool Load(const std::string& path);
  // Before the first scene: the profile of the recorded run's start, and the playback. False, after
  // saying why on stderr, when the replay was made with other data than this game would play it with.
  bool Prepare();
  // Before each frame; false once the replayed run is over, or has run far past its recorded end.
  bool BeforeFrame();
  // After the last frame: prints the result line and returns the exit code (0 matched, 3 not).
  int Finish();

 private:
  std::optional<Kelvaran::Replay> replay_;
  bool loadingTapped_ = false;
};

}  // namespace app
