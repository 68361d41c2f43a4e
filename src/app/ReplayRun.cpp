#include "app/ReplayRun.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "battle/GameCenter.h"
#include "battle/GameController.h"
#include "costumes/ItemManager.h"
#include "data/GameProperty.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"
#include "replay/ReplayFolder.h"
#include "replay/ReplayPlayback.h"

namespace app {
namespace {
// Frames the loading and home screens may take before the replayed run starts.
constexpr int64_t kFramesBeforeTheRun = 3600;

int ScoreNow() {
  const Kelvaran::GameController* game = Kelvaran::RuntimeGameobject::Instance().gameController.get();
  return game ? game->Score() : 0;
}
}  // namespace

bool ReplayRun::Load(const std::string& path) {
  Kelvaran::Replay read;
  std::string error;
  if (!Kelvaran::ReplayFolder::Read(path, read, error)) {
    std::fprintf(stderr, "zorblast-game: %s\n", Printable(error).c_str());
    return false;
  }
  replay_ = std::move(read);
  return true;
}

bool ReplayRun::Prepare() {
  const Kelvaran::Replay& r = *replay_;
  // Nothing of a replay's profile is kept: in memory, no write of it waits for the disk.
  engine::PlayerPrefs::Open(":memory:");
  Kelvaran::GameProperty& profile = Kelvaran::GameProperty::Instance();
  profile.SetCostumeID(r.costume);
  const auto level = [&r](size_t i) { return i < r.upgrades.size() ? r.upgrades[i] : 0; };
  profile.SetUpgradeAttackSpeed(level(0));
  profile.SetUpgradeDex(level(1));
  profile.SetUpgradeRage(level(2));
  // The recording counts no frame while the tutorial holds the run, so the replay goes without it.
  profile.SetDidShowTutorial(true);
  if (r.skillFiredBefore) Kelvaran::ItemManager::Instance().AddUsedSkillCode(r.costume);
  // The fresh profile's wave pattern is the packed one: a run played with another (the configuration's)
  // has another data version.
  const std::string version = Kelvaran::Replay::DataVersion(Kelvaran::GameCenter::Instance().wavePattern.dump());
  if (r.dataVersion != version) {
    std::fprintf(stderr, "zorblast-game: replay field 'data': recorded with data %s, this game has %s\n",
                 r.dataVersion.c_str(), version.c_str());
    return false;
  }
  Kelvaran::ReplayPlayback::Instance().Start(r);
  return true;
}

bool ReplayRun::BeforeFrame() {
  Kelvaran::ReplayPlayback& playback = Kelvaran::ReplayPlayback::Instance();
  if (playback.finished()) return false;
  if (engine::Time::frameCount() >= int64_t{replay_->frames} + Kelvaran::ReplayPlayback::kOverrunFrames + kFramesBeforeTheRun) {
    playback.Finish(ScoreNow());
    return false;
  }
  // The loading screen waits for a tap; the replay gives it once, as the bot does.
  if (!loadingTapped_ && engine::SceneManager::GetActiveScene().buildIndex() == 0) {
    const engine::GameObject* button = engine::GameObject::Find("TapToStartButton");
    if (button && button->activeInHierarchy()) {
      loadingTapped_ = true;
      engine::MainThreadDispatcher::Enqueue([] { engine::ui::EventSystem::PressButtonByName("TapToStartButton"); });
    }
  }
  return true;
}

int ReplayRun::Finish() {
  Kelvaran::ReplayPlayback& playback = Kelvaran::ReplayPlayback::Instance();
  // A limit (--frames, --seconds) that stopped the run first leaves it with the score it had.
  if (!playback.finished()) playback.Finish(ScoreNow());
  const Kelvaran::Replay& r = *replay_;
  const nlohmann::json line = {{"score", playback.score()},  {"claimed", r.score},
                               {"match", playback.matched()}, {"seed", r.seed},
                               {"frames", r.frames},          {"data_version", r.dataVersion},
                               {"format", r.format}};
  std::printf("%s\n", line.dump().c_str());
  std::fflush(stdout);
  return playback.matched() ? 0 : kExitReplayMismatch;
}

}  // namespace app
