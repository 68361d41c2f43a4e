/*
 * Plays a fade clip and waits out its length in a routine before running the callback.
 */
#include "screens/Fader.h"

#include "platform/anim/Animation.h"

namespace Kelvaran {

Fader* Fader::Instance() { return instance.get(); }

void Fader::Awake() {
  if (!instance) instance = this;
  if (!fadeAnimation) fadeAnimation = GetComponent<engine::Animation>();
}

void Fader::Start() {
  if (FadeInOnStart) FadeIn(nullptr);
}

void Fader::FadeIn(Callback fadedInCallback) { StartRoutine(Fade(FadeInName, std::move(fadedInCallback))); }

void Fader::FadeOut(Callback fadedOutCallback) { StartRoutine(Fade(FadeOutName, std::move(fadedOutCallback))); }

// The fade in starts from the fade out's callback, so the two clips never overlap.
void Fader::FadeOutAndIn(Callback fadedOutCallback, Callback fadedInCallback) {
  FadeOut([this, out = std::move(fadedOutCallback), in = std::move(fadedInCallback)] {
    if (out) out();
    FadeIn(in);
  });
}

// Clip name and callback are taken by value because they must outlive the wait. Without a player
// or clip the length stays 0 and the callback still runs.
engine::Routine Fader::Fade(std::string clip, Callback done) {
  float length = 0;
  if (fadeAnimation) {
    fadeAnimation->Play(clip);
    if (const auto* c = fadeAnimation->GetClip(clip)) length = c->length;
  }
  co_await engine::Seconds(length);
  if (done) done();
}

}  // namespace Kelvaran
