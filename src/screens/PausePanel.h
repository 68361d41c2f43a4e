// The pause screen: freezes the run (time scale 0), carries the music and sound switches and resumes
// through a countdown in real time, after which the run goes on at the pace it was paused at (the skill's
// while one runs, else the battle's).
#pragma once
#include "screens/BackButtonSupport.h"

namespace engine::ui {
class Text;
}

namespace Kelvaran {

class PausePanel : public BackButtonSupport {
 public:
  void ToggleMusicOn();
  void ToggleSoundOn();
  // Resume: "3", "2", "1", "0" half a real second each, then the panel closes. Ignored while counting.
  void BackAction() override;

  engine::Ref<engine::GameObject> musicOffImage;
  engine::Ref<engine::GameObject> soundOffImage;
  engine::Ref<engine::ui::Text> resumeText;
  bool willDestroy = false;
  engine::Ref<engine::GameObject> centerObject;

  static constexpr float COUNT_STEP = 0.5f;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

 private:
  void RefreshImages();
  engine::Routine ResumeCountdown();
};

}  // namespace Kelvaran
