/*
 * Decides which runs get a temporary data folder, creates it, and ties its deletion to the
 * object's lifetime, so the owner must outlive the run.
 */
#include "app/ScratchDataFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace app {

ScratchDataFolder::~ScratchDataFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

bool ScratchDataFolder::Wanted(const GameOptions& o) {
  return !o.replayPath.empty() || (o.dataDir.empty() && (o.headless || o.autoplay));
}

bool ScratchDataFolder::Create(std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zorblast-run-XXXXXX";
  // mkdtemp overwrites the six X's in place, so it needs a writable buffer ending in a null byte.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) {
    error = "cannot make a throw-away data folder " + pattern + ": " + std::strerror(errno) + " (or give --data-dir)";
    return false;
  }
  path_ = name.data();
  return true;
}

}  // namespace app
