// What the battle asks of the screens of a run. The battle does not include the screens: the in-game
// panel implements this and is registered in RuntimeGameobject.battleScreens (by the screens' controller
// for the panel it holds, which starts hidden, else by the panel itself at creation). With none
// registered, a battle without screens, every call is skipped.
#pragma once
#include <string>

namespace Kelvaran {

class BattleScreens {
 public:
  // The in-game panel itself, at the start of a run.
  virtual void ShowIngamePanel() = 0;
  virtual void SetScoreText(int score) = 0;
  virtual void SetRageAttackProgress(float progress) = 0;
  virtual void RefreshSkillInventory() = 0;
  // Plays a state of the skill button's animator ("eff_button_on", "eff_button_idle").
  virtual void PlaySkillButton(const char* state) = 0;
  // The skill button takes no press (the skill runs, or the hero is dead).
  virtual void DisableRageAttackButton() = 0;
  // The run's score text, hidden by the "let's crush" cue and shown again when the waves start.
  virtual void ShowRootScoreText(bool shown) = 0;
  virtual void ShowRetryOffer() = 0;
  // Closes the retry offer as taken.
  virtual void CloseRetryOffer() = 0;
  virtual void ShowMissionPanel() = 0;
  virtual bool IsMissionPanelShown() const = 0;
  // A screen over the run holds it frozen (the pause, the tutorial); its closing sets the pace it goes on at.
  virtual bool IsRunFrozen() const = 0;
  virtual void HideGameover() = 0;
  // A notice over the screens for that many seconds.
  virtual void ShowInform(const std::string& text, float seconds) = 0;
  // The screens' back-key step, once a frame.
  virtual void BackButtonTick() = 0;

 protected:
  ~BattleScreens() = default;
};

}  // namespace Kelvaran
