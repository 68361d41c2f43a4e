/*
 * Runs the battle HUD: score, skill button, charge slots and the panels that open over a run.
 * Enabling the panel sets it up from the hero's costume and the profile and speeds time to the
 * battle scale; disabling it restores normal time. Skill state is not stored here but read from
 * the game controller at each refresh, so the refresh methods can be called at any time. The
 * controller, hero and costume may each be absent, and the helpers then answer with null or 0.
 */
#include "screens/InGamePanel.h"

#include "battle/GameController.h"
#include "battle/Hero.h"
#include "costumes/CostumeInfo.h"
#include "data/AssetBundleCenter.h"
#include "data/GameProperty.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/Debug.h"
#include "platform/core/Scene.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/BackButtonController.h"
#include "screens/GameoverPanel.h"
#include "screens/InformPanel.h"
#include "screens/PausePanel.h"
#include "screens/RetryPanel.h"
#include "screens/TutorialPanel.h"
#include "screens/UIController.h"
#include "services/AdMobController.h"
#include "services/AudioController.h"

namespace Kelvaran {

// Becomes the current in-game panel in every case, but takes the battleScreens slot only when that
// is empty or no UI controller is registered.
void InGamePanel::Awake() {
  auto& registry = RuntimeGameobject::Instance();
  registry.ingamePanel = this;
  // A live screens' controller registers the panel it holds, which comes first.
  if (!registry.battleScreens || !registry.uiController) registry.battleScreens = this;
}

void InGamePanel::ShowIngamePanel() { gameObject().SetActive(true); }

void InGamePanel::PlaySkillButton(const char* state) {
  if (skillButtonAnimator) skillButtonAnimator->Play(state);
}

void InGamePanel::DisableRageAttackButton() {
  if (rageAttackButton) rageAttackButton->interactable = false;
}

void InGamePanel::ShowRootScoreText(bool shown) { SetActive(rootScoreText, shown); }

void InGamePanel::ShowRetryOffer() { SetActive(retryPanel, true); }

// Closes through the panel's own CloseForRetry instead of just deactivating the object; without a
// RetryPanel on it nothing happens.
void InGamePanel::CloseRetryOffer() {
  if (retryPanel)
    if (RetryPanel* retry = retryPanel->GetComponent<RetryPanel>()) retry->CloseForRetry();
}

void InGamePanel::ShowMissionPanel() { SetActive(missionPanel, true); }

bool InGamePanel::IsMissionPanelShown() const { return missionPanel && missionPanel->activeInHierarchy(); }

// Either a visible pause panel or a visible tutorial freezes the run. On later runs no tutorial is
// made, so tutorial_ stays empty and only the pause panel counts.
bool InGamePanel::IsRunFrozen() const {
  return (pausePanel && pausePanel->gameObject().activeInHierarchy()) || (tutorial_ && tutorial_->activeInHierarchy());
}

void InGamePanel::HideGameover() {
  if (gameoverPanel) gameoverPanel->Hide();
}

// The text is dropped when there is no UI controller or it has no inform panel.
void InGamePanel::ShowInform(const std::string& text, float seconds) {
  if (UIController* ui = RuntimeGameobject::Instance().uiController.get(); ui && ui->informPanel)
    ui->informPanel->Show(text, seconds);
}

// Skips the back key altogether while no UI controller is registered.
void InGamePanel::BackButtonTick() {
  if (RuntimeGameobject::Instance().uiController) BackButtonController::Instance().Tick();
}

void InGamePanel::Start() {
  if (GameProperty::Instance().GetDidShowTutorial()) return;
  const engine::Template* tutorial = AssetBundleCenter::Instance().LoadAsset<engine::Template>(TutorialPanel::TEMPLATE_NAME);
  if (!tutorial) {
    engine::Debug::LogWarning("the asset bundle has no tutorial; the first run starts without it");
    return;
  }
  // Made as a sibling of this panel, not a child, so hiding the in-game panel does not hide the
  // tutorial.
  tutorial_ = &engine::Instantiate(*tutorial, gameObject().transform().parent());
  tutorial_->SetActive(true);
}

GameController* InGamePanel::Game() const { return gameController.get(); }

// Null when the controller, its hero or the costume is missing; callers must test it.
const CostumeInfo* InGamePanel::Costume() const {
  const GameController* game = Game();
  return game && game->hero ? game->hero->costumeInfo : nullptr;
}

int InGamePanel::ChargeCount() const {
  const GameController* game = Game();
  return game ? game->SkillActiveInventoryCount() : 0;
}

// Both refresh methods take the button's state from here, so they cannot disagree. Without a
// controller the charge count is 0 and the button stays closed.
bool InGamePanel::CanFireSkill() const {
  // One skill at a time: the charges left after a press do not reopen the button while its skill runs.
  const GameController* game = Game();
  const bool raging = game && game->hero && game->hero->status == Hero::RAGING;
  return ChargeCount() > 0 && !raging;
}

void InGamePanel::OnEnable() {
  ScreenPanel::OnEnable();
  AdMobController::Instance().ShowBottomBanner();
  const CostumeInfo* costume = Costume();
  // Only a special costume brings its own icons; with others the sprites are left as they are.
  if (costume && costume->bSpecial) {
    for (auto* image : {&normalSkillButtonSprite, &normalSkillButtonSprite2, &normalSkillButtonSprite3})
      if (*image) (*image)->SetSprite(costume->skillFireIcon);
    if (highlightSkillButtonSprite && costume->skillFireHighlightIcon)
      highlightSkillButtonSprite->SetSprite(*costume->skillFireHighlightIcon);
  }
  const int capacity = costume ? costume->skillInventory : 0;
  // Shows one slot per charge the costume can hold. With a capacity of 3 and 5 slots, indexes 0 to
  // 2 are shown and 3 and 4 hidden; without a costume all are hidden.
  for (size_t i = 0; i < skillInventories.size(); ++i)
    if (skillInventories[i]) skillInventories[i]->SetActive(static_cast<int>(i) < capacity);
  if (const GameController* game = Game(); game && game->hero && game->hero->heartRoot)
    game->hero->heartRoot->SetActive(true);
  if (rubiText) rubiText->SetText(UIController::FormattedThousands(GameProperty::Instance().GetRubi()));
  if (auto& audio = RuntimeGameobject::Instance().audioController) audio->PlayGamingMusic();
  // Has to come after the slots are switched on or off, because the refresh skips inactive ones
  // and a newly shown slot would keep an old sprite.
  RefreshSkillInventory();
  ApplyHandedness();
  // The time scale is global, so OnDisable must set it back to 1 or the other screens would run at
  // battle speed.
  engine::Time::SetTimeScale(Hero::BATTLE_TIME_SCALE);
}

// Mirrors the controls by the sign of their stored x. A control at 300 goes to -300 for a
// left-handed player and back to 300 otherwise; working from the stored value keeps repeated calls
// from flipping it again.
void InGamePanel::ApplyHandedness() {
  auto rectOf = [](const engine::Ref<engine::GameObject>& control) {
    return control ? control->GetComponent<engine::ui::RectTransform>() : nullptr;
  };
  // Positions are recorded once, while the controls still stand in their right-handed places, and
  // again only if the number of controls changes. A control without a rect stores 0 to keep the
  // indexes aligned.
  if (rightHandedX_.size() != handedControls.size()) {
    rightHandedX_.clear();
    for (const auto& control : handedControls) {
      const engine::ui::RectTransform* rect = rectOf(control);
      rightHandedX_.push_back(rect ? rect->anchoredPosition.x : 0.0f);
    }
  }
  const float side = GameProperty::Instance().GetLeftHanded() ? -1.0f : 1.0f;
  for (size_t i = 0; i < handedControls.size(); ++i)
    if (engine::ui::RectTransform* rect = rectOf(handedControls[i])) rect->anchoredPosition.x = side * rightHandedX_[i];
}

void InGamePanel::OnDisable() {
  ScreenPanel::OnDisable();
  engine::Time::SetTimeScale(1.0f);
}

// Plays the count animation at every call, unlike the skill button's glow, which is left running
// while its state is unchanged.
void InGamePanel::SetScoreText(int socre) {
  if (scoreText) scoreText->SetText(std::to_string(socre));
  if (scoreTextAnimator) scoreTextAnimator->Play("count", 0.0f);
}

// The progress only drives the fill image; whether the button can be pressed depends on the
// charges and the hero's status.
void InGamePanel::SetRageAttackProgress(float progress) {
  RefreshSkillButton();
  if (rageAttackProgressImage) rageAttackProgressImage->SetFillAmount(progress);
}

// Fills the visible slots from the left of the list: with 2 charges and 3 slots, indexes 0 and 1
// get the active sprite and index 2 the inactive one.
void InGamePanel::RefreshSkillInventory() {
  const int count = ChargeCount();
  for (size_t i = 0; i < skillInventories.size(); ++i) {
    const auto& slot = skillInventories[i];
    if (!slot || !slot->activeSelf()) continue;
    if (auto* image = slot->GetComponent<engine::ui::Image>())
      image->SetSprite(static_cast<int>(i) < count ? skillActiveSprite : skillInactiveSprite);
  }
  if (rageAttackButton) rageAttackButton->interactable = CanFireSkill();
}

void InGamePanel::RefreshSkillButton() {
  const int count = ChargeCount();
  if (rageAttackButton) rageAttackButton->interactable = CanFireSkill();
  if (!skillButtonAnimator) return;
  const CostumeInfo* costume = Costume();
  // The glow marks a full inventory: 3 of 3 charges select the "on" state, 2 of 3 the idle one.
  // Without a costume it is idle.
  const char* state = costume && count >= costume->skillInventory ? "eff_button_on" : "eff_button_idle";
  // Entering the state it is already in would restart the glow at every kill.
  if (!skillButtonAnimator->IsInState(state)) skillButtonAnimator->Play(state);
}

}  // namespace Kelvaran
