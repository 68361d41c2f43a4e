// The heads-up panel of a run: score, rubies, the skill button with its charge slots. Showing it sets
// the battle's time scale of 1.3; hiding it returns to 1.
#pragma once
#include <string>
#include <vector>

#include "battle/BattleScreens.h"
#include "screens/ScreenPanel.h"

namespace engine {
class Animator;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Kelvaran {

class CostumeInfo;
class GameController;
class GameoverPanel;
class PausePanel;

class InGamePanel : public ScreenPanel, public BattleScreens {
 public:
  void SetScoreText(int socre) override;
  void SetRageAttackProgress(float progress) override;
  void RefreshSkillInventory() override;

  // BattleScreens
  void ShowIngamePanel() override;
  void PlaySkillButton(const char* state) override;
  void DisableRageAttackButton() override;
  void ShowRootScoreText(bool shown) override;
  void ShowRetryOffer() override;
  void CloseRetryOffer() override;
  void ShowMissionPanel() override;
  bool IsMissionPanelShown() const override;
  // The pause panel or the tutorial this panel opened is showing.
  bool IsRunFrozen() const override;
  void HideGameover() override;
  // On the screens' controller's notice panel; nothing without a controller.
  void ShowInform(const std::string& text, float seconds) override;
  // BackButtonController.Tick while a screens' controller is live.
  void BackButtonTick() override;

  engine::Ref<engine::ui::Text> scoreText;
  engine::Ref<engine::Animator> scoreTextAnimator;  // the score text's own animator ("count")
  engine::Ref<engine::ui::Text> rubiText;
  engine::Ref<GameoverPanel> gameoverPanel;
  engine::Ref<engine::GameObject> missionPanel;
  engine::Ref<PausePanel> pausePanel;
  engine::Ref<engine::GameObject> retryPanel;
  engine::Ref<engine::GameObject> rootScoreText;
  engine::Ref<engine::ui::Image> rageAttackProgressImage;
  engine::Ref<engine::ui::Button> rageAttackButton;
  engine::Ref<engine::Animator> skillButtonAnimator;
  engine::Ref<engine::ui::Image> normalSkillButtonSprite, normalSkillButtonSprite2, normalSkillButtonSprite3;
  engine::Ref<engine::ui::Image> highlightSkillButtonSprite;
  std::vector<engine::Ref<engine::GameObject>> skillInventories;
  std::string skillActiveSprite, skillInactiveSprite;
  engine::Ref<engine::GameObject> topPanel;
  // The battle controls: the skill button, the rage gauge and the charge slots (hidden during game over).
  engine::Ref<engine::GameObject> bottomPanel;
  engine::Ref<GameController> gameController;
  // The controls that change sides with the player's hand (the skill button and its charge slots),
  // anchored on the panel's centre line and laid out for the right hand; the left-handed setting
  // mirrors their x about that line.
  std::vector<engine::Ref<engine::GameObject>> handedControls;
  // Puts those controls on the side of the stored setting; done each time the panel shows, and by the
  // settings panel when the setting changes.
  void ApplyHandedness();

 protected:
  void Awake() override;
  // The first run opens the tutorial over the heads-up panel.
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

 private:
  GameController* Game() const;
  // The hero's costume; nullptr before one is worn.
  const CostumeInfo* Costume() const;
  int ChargeCount() const;
  // A charge is held and no skill runs.
  bool CanFireSkill() const;
  // The skill button's interactability and glow for the charges held.
  void RefreshSkillButton();

  // The layout's (right-handed) x of each handed control, taken at the first ApplyHandedness.
  std::vector<float> rightHandedX_;
  // The first run's tutorial, once opened.
  engine::Ref<engine::GameObject> tutorial_;
};

}  // namespace Kelvaran
