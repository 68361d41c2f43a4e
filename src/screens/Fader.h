// A full-screen fade driven by two clips of the legacy animation player on its object. Each fade runs
// its callback once its clip's length has passed in game time.
#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"

namespace engine {
class Animation;
}

namespace Kelvaran {

class Fader : public engine::Component {
 public:
  using Callback = std::function<void()>;

  void FadeIn(Callback fadedInCallback);
  void FadeOut(Callback fadedOutCallback);
  // Fades out, runs fadedOutCallback, then fades in and runs fadedInCallback.
  void FadeOutAndIn(Callback fadedOutCallback, Callback fadedInCallback);

  // The animation player on this object when not set.
  engine::Ref<engine::Animation> fadeAnimation;
  std::string FadeInName = "FadeIn";
  std::string FadeOutName = "FadeOut";
  bool FadeInOnStart = true;

  // The first fader to wake (and, once it is gone, the next one to wake). Null when there is none.
  static Fader* Instance();
  static inline engine::Ref<Fader> instance;

 protected:
  void Awake() override;
  void Start() override;
  bool WantsUpdate() const override { return false; }

 private:
  engine::Routine Fade(std::string clip, Callback done);
};

}  // namespace Kelvaran
