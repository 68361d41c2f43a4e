#include "screens/NumberCounter.h"

#include <algorithm>

#include "data/Util.h"
#include "platform/core/Time.h"
#include "services/AudioController.h"

namespace Kelvaran {
namespace {
// The counting sound is driven directly: it ignores the sound setting.
engine::AudioSource* CoinCountSound() {
  AudioController* audio = Util::GetAudioController();
  return audio && audio->coinCount ? audio->coinCount.get() : nullptr;
}
}  // namespace

void NumberCounter::StartCount(int theStart, int theEnd, float theDration) {
  elapseTime = 0;
  duration = theDration;
  start = theStart;
  end = theEnd;
  weight = end - start;
}

int NumberCounter::currentNumber() const {
  if (CountingFinish()) return end;
  return start + static_cast<int>(elapseTime / duration * static_cast<float>(weight));
}

void NumberCounter::Update() {
  engine::AudioSource* sound = CoinCountSound();
  if (CountingFinish()) {
    if (sound && sound->isPlaying()) sound->Stop();
    return;
  }
  if (elapseTime < duration) elapseTime = std::min(duration, elapseTime + engine::Time::deltaTime());
  // A score of 0 is shown at once, without the sound.
  if (end > 0 && sound && !sound->isPlaying()) sound->Play();
}

void NumberCounter::OnDisable() {
  // A panel closed mid-count must not leave the sound running.
  if (engine::AudioSource* sound = CoinCountSound(); sound && sound->isPlaying()) sound->Stop();
}

}  // namespace Kelvaran
