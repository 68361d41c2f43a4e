// The costume shop, over the battle scene: tabs of the catalogue by grade, a grid of thumbnails to try
// costumes on the live hero, a random unlock of a locked costume of the tab for rubies, and the special
// costume sold on its own tab. Opening glides the camera down so the hero stands above the sheet;
// leaving stores the costume worn now, glides back and shows the screen the shop was opened from.
//
// Trace event "costume" {worn, opened, price} when a costume is tried on (opened null, price 0) or
// gained. State dump section "costumes": the worn and stored costume, the open list and the used-skill
// list.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "screens/BackButtonSupport.h"

namespace engine {
class Camera;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui

namespace Kelvaran {

class CostumeCell;
class CostumeInfo;
class Hero;
class UIController;

class CostumePanel : public BackButtonSupport {
 public:
  static constexpr int SPECIAL_COSTUME_ID = 10035;
  static constexpr int SPECIAL_GRADE = 4;
  static constexpr float ANIMATION_DURATION = 0.5f;
  static constexpr float CAMERA_SMOOTH_TIME = 0.1f;
  static constexpr float SELECTED_TAB_HEIGHT = 1.1f;

  // The home screen's shop button: hides the main screen and shows the shop.
  void OpenFromMain();
  void LowTabButtonAction();
  void MeidumTabButtonAction();
  void HighTabButtonAction();
  void SpecialTabButtonAction();
  void RemakeContentView(int grade);
  // Opens a random locked costume of the tab for unlockPrice rubies, puts it on and reveals it (name,
  // hearts, skill) in the alert with the fanfare. Nothing is charged when every costume of the tab is
  // open, nor when the player is short of rubies, which the alert then says with the amount missing.
  void UnlockRandomAction();
  void WatchAdAction();
  // Buys the special costume for its price and puts it on; refused, without a charge, once it is open or
  // when the rubies fall short (told with the amount missing).
  void BuySpecialCostumeByRubiAction();
  void BuySpecialCostumeByAttandanceAction();
  // Stores the costume worn now and starts the way out.
  void BackAction() override;
  void ResetCostumeCellOutline();

  engine::Ref<UIController> uiController;
  engine::Ref<Hero> hero;
  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Vector3 velocity = engine::Vector3::zero();
  bool bFromeIngame = false;
  engine::Ref<engine::ui::Text> rubiText;
  engine::Ref<engine::GameObject> lowTabButton, mediumTabButton, highTabButton, specialButton;
  std::string unselectSprite, selectSprite;
  engine::Ref<engine::GameObject> normalCostumeRoot;
  engine::Ref<engine::GameObject> contentView;
  const engine::Template* costuemCellPrefebs = nullptr;
  engine::Ref<engine::ui::Button> unlockButton;
  engine::Ref<engine::ui::Text> unlockPriceText;
  // Shown in the unlock button's place once every costume of the tab is open.
  engine::Ref<engine::GameObject> unlockAllOpenObject;
  engine::Ref<engine::GameObject> specialCostumeRoot;
  engine::Ref<CostumeCell> specialCostumeCell;
  engine::Ref<engine::ui::Button> specialBuyButton;
  engine::Ref<engine::ui::Button> specialAttandanceButton;
  int unlockPrice = 0;
  int costumeTabGrade = 1;
  std::vector<int> unlockCostumeIds;

  // Where the camera glides to while the shop shows, and back to when it leaves: the battle's own
  // framing moved 4 units down, and the battle's framing.
  engine::Vector3 enterCameraPosition{0, -4, -10};
  engine::Vector3 exitCameraPosition{0, 0, -10};
  // The grid of cells under contentView: columns, and the step from one cell to the next.
  int gridColumns = 6;
  engine::Vector2 gridStep{170, 170};

 protected:
  void Awake() override;
  void OnEnable() override;
  bool WantsUpdate() const override { return false; }

 private:
  engine::Routine EnterAnimation();
  engine::Routine ExitAnimation();
  void MoveCamera(engine::Vector3 target);
  void SetTab(const engine::Ref<engine::GameObject>& tab, bool selected);
  // The purchase effect, the costume put on, the view for grade, the pang and the fanfare.
  void PresentGain(int id, int price, int grade);
  static bool Pay(int price, int id, std::string_view reason);
  // The alert that names what a random unlock opened, its hearts and its skill.
  static void RevealCostume(int id);

  engine::RoutineHandle enterRoutine_, exitRoutine_;
  bool leaving_ = false;
};

}  // namespace Kelvaran
