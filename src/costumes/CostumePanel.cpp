/*
 * Runs the costume shop from opening to leaving. Enabling it starts the camera move and builds the
 * tab of the worn costume's grade; that build also fills unlockCostumeIds and unlockPrice, which
 * the random unlock then draws from and charges. Both purchases follow one order: compare the
 * balance, Pay, then PresentGain, which dresses the hero and rebuilds the view from the new state.
 * Leaving saves the worn costume first, then fades out, hides the panel and shows the screen the
 * player came from.
 */
#include "costumes/CostumePanel.h"

#include <algorithm>
#include <string>

#include "battle/Hero.h"
#include "battle/InformText.h"
#include "costumes/CostumeCell.h"
#include "costumes/CostumeInfo.h"
#include "costumes/CostumeInfoParser.h"
#include "costumes/ItemManager.h"
#include "data/GameProperty.h"
#include "data/Util.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/media/Camera.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/AlertViewController.h"
#include "screens/InGamePanel.h"
#include "screens/MainPanel.h"
#include "screens/PurchaseRefusal.h"
#include "screens/UIController.h"
#include "services/AdMobRewardADController.h"
#include "services/AudioController.h"
#include "services/GACenter.h"

namespace Kelvaran {
namespace {
// Used for the text of the attendance message only; nothing here compares the player's days with
// it.
constexpr int kAttendanceDaysForSpecial = 9;

nlohmann::json Ids(const std::vector<int64_t>& ids) { return nlohmann::json(ids); }
}  // namespace

void CostumePanel::Awake() {
  // Through handles, so the section never reaches into a destroyed panel or hero.
  engine::StateDump::Register("costumes", [self = engine::Ref<CostumePanel>(this)] {
    const Hero* worn = self ? self->hero.get() : nullptr;
    const ItemManager& items = ItemManager::Instance();
    // "worn" comes from the hero and "stored" from the profile, which BackAction brings in line
    // with it; "worn" is null without a hero or a costume.
    return nlohmann::json{{"worn", worn && worn->costumeInfo ? nlohmann::json(worn->costumeInfo->id) : nlohmann::json()},
                          {"stored", GameProperty::Instance().GetCostumeID()},
                          {"open", Ids(items.openItems)},
                          {"usedSkills", Ids(items.usedSkillColdes)}};
  });
}

void CostumePanel::OpenFromMain() {
  if (uiController) SetActive(UIController::PanelObject(uiController->mainPanel), false);
  gameObject().SetActive(true);
}

void CostumePanel::OnEnable() {
  BackButtonSupport::OnEnable();
  // BackAction sets this and returns at once while it is set, so without the reset the panel could
  // be left only on its first visit.
  leaving_ = false;
  unlockCostumeIds.clear();
  enterRoutine_ = StartRoutine(EnterAnimation());
  if (uiController) uiController->RefreshRubiText();
  // Opens on the tab where the worn costume is found; with no hero or no costume yet, on the
  // lowest grade.
  const int grade = hero && hero->costumeInfo ? hero->costumeInfo->grade : 1;
  RemakeContentView(grade);
}

// ---- tabs and grid ------------------------------------------------------------------------------------

void CostumePanel::LowTabButtonAction() { RemakeContentView(1); }
void CostumePanel::MeidumTabButtonAction() { RemakeContentView(2); }
void CostumePanel::HighTabButtonAction() { RemakeContentView(3); }
void CostumePanel::SpecialTabButtonAction() { RemakeContentView(SPECIAL_GRADE); }

void CostumePanel::SetTab(const engine::Ref<engine::GameObject>& tab, bool selected) {
  if (!tab) return;
  tab->transform().SetLocalScale({1, selected ? SELECTED_TAB_HEIGHT : 1.0f, 1});
  if (auto* image = tab->GetComponent<engine::ui::Image>()) image->SetSprite(selected ? selectSprite : unselectSprite);
}

// Rebuilds the whole view for one grade from the catalogue and the open items. Called for every
// tab press and after each purchase, so cells, buttons and price are not patched one by one.
void CostumePanel::RemakeContentView(int grade) {
  costumeTabGrade = grade;
  const engine::Ref<engine::GameObject> tabs[] = {lowTabButton, mediumTabButton, highTabButton, specialButton};
  for (const auto& tab : tabs) SetTab(tab, false);
  SetActive(specialCostumeRoot, grade == SPECIAL_GRADE);
  SetActive(normalCostumeRoot, grade != SPECIAL_GRADE);
  if (grade == SPECIAL_GRADE) {
    SetTab(specialButton, true);
    const CostumeInfo* special = CostumeInfoParser::Instance().GetCostumeInfoByID(SPECIAL_COSTUME_ID);
    if (specialCostumeCell) specialCostumeCell->SetCostumeInfo(special);
    // Both ways to obtain the special costume are switched off together once it is open, by
    // whichever way it was opened.
    const bool locked = !ItemManager::Instance().ContainOpenItem(SPECIAL_COSTUME_ID);
    if (specialBuyButton) specialBuyButton->interactable = locked;
    if (specialAttandanceButton) specialAttandanceButton->interactable = locked;
    // The grid, unlockCostumeIds and unlockPrice stay as the last ordinary tab left them; choosing
    // such a tab again rebuilds all three.
    return;
  }
  // The array starts with the three ordinary tabs in grade order, so grade 2 selects tabs[1], the
  // medium one. A grade outside 1 to 3 highlights none.
  if (grade >= 1 && grade <= 3) SetTab(tabs[grade - 1], true);

  if (contentView) {
    // Detached before the deferred destruction, so the grid holds only the new cells at once.
    engine::Transform& grid = contentView->transform();
    // Detaching is also what ends this loop: destruction is deferred, so a child still attached
    // would be counted again on every pass.
    while (grid.childCount() > 0) {
      engine::GameObject& old = grid.GetChild(0)->gameObject();
      old.transform().SetParent(nullptr, false);
      engine::Destroy(&old);
    }
  }
  unlockCostumeIds.clear();
  int index = 0;
  for (const CostumeInfo& info : CostumeInfoParser::Instance().infoList) {
    if (info.grade != grade) continue;
    if (costuemCellPrefebs && contentView) {
      engine::GameObject& cellObject = engine::Instantiate(*costuemCellPrefebs, &contentView->transform());
      cellObject.SetName("CostumeCell_" + std::to_string(info.id));
      if (auto* rt = cellObject.GetComponent<engine::ui::RectTransform>()) {
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 1.0f};
        // Cells fill row by row around the top centre. With 3 columns, index 4 is column 1 of row
        // 1: x is (1 - 1) * gridStep.x = 0 and y is one step down; columns 0 and 2 lie one step to
        // either side.
        const int column = index % gridColumns, row = index / gridColumns;
        rt->anchoredPosition = {(column - (gridColumns - 1) * 0.5f) * gridStep.x, -row * gridStep.y};
      }
      if (auto* cell = cellObject.GetComponent<CostumeCell>()) {
        cell->costumePanel = this;
        // This address lies inside infoList, so a cell must not outlive a refill of that vector.
        cell->SetCostumeInfo(&info);
      }
    }
    ++index;
    // Each row overwrites the last, so the tab has a single price: the typeValue of the grade's
    // final row in table order, locked or not. Rows at 100, 100 and 120 would give 120.
    unlockPrice = info.typeValue;
    if (!ItemManager::Instance().ContainOpenItem(info.id)) unlockCostumeIds.push_back(info.id);
  }
  // The unlock button and the all-open sign exclude each other. A grade with no costumes at all
  // counts as all open.
  const bool anyLocked = !unlockCostumeIds.empty();
  if (unlockButton) unlockButton->gameObject().SetActive(anyLocked);
  SetActive(unlockAllOpenObject, !anyLocked);
  if (unlockPriceText) unlockPriceText->SetText(std::to_string(unlockPrice));
}

// Clears the outlines only; the cell that is to show as worn has to set its own after this call.
void CostumePanel::ResetCostumeCellOutline() {
  for (CostumeCell* cell : gameObject().GetComponentsInChildren<CostumeCell>()) cell->SetOutline(false);
}

// ---- gains --------------------------------------------------------------------------------------------

bool CostumePanel::Pay(int price, int id, std::string_view reason) {
  GameProperty& profile = GameProperty::Instance();
  // The callers compare the balance first to show their refusal; this test keeps the rule here as
  // well, so no item is added without its payment. An exact balance is enough: 100 rubies buy at a
  // price of 100 and leave 0.
  if (profile.GetRubi() < price) return false;
  // The payment and what it buys reach the profile together or not at all.
  engine::PlayerPrefs::Batch batch;
  profile.AddRubi(-price, reason);
  ItemManager::Instance().AddItem(id);
  return true;
}

// Expects Pay to have succeeded: the rebuild asks ItemManager which costumes are open. The hero
// changes before the rebuild, so that the new cells are outlined for the costume just gained.
void CostumePanel::PresentGain(int id, int price, int grade) {
  if (uiController) uiController->PlayBuyCostumeEffect();
  if (hero) hero->ApplyCostumeByID(id, true);
  RemakeContentView(grade);
  engine::Trace::Event("costume", {{"worn", id}, {"opened", id}, {"price", price}});
}

void CostumePanel::UnlockRandomAction() {
  // A costume of the list may have been opened meanwhile (a coupon, the attendance reward); it is not
  // drawn again. With nothing left to draw, nothing is charged and the view shows the tab as all open.
  const ItemManager& items = ItemManager::Instance();
  std::erase_if(unlockCostumeIds, [&items](int id) { return items.ContainOpenItem(id); });
  if (unlockCostumeIds.empty()) {
    RemakeContentView(costumeTabGrade);
    return;
  }
  // Copied because PresentGain rebuilds the view and sets unlockPrice anew, while the analytics
  // below must name the price that was paid.
  const int price = unlockPrice;
  // Refused before the draw: a refusal leaves the generator's sequence, which the battle shares, as it was.
  if (const int held = GameProperty::Instance().GetRubi(); held < price) {
    PurchaseRefusal::NotEnoughRubies("costume_unlock", price, held);
    return;
  }
  // The upper bound is taken as exclusive: with three ids left the index is 0, 1 or 2.
  const int index = engine::Random::Range(0, static_cast<int>(unlockCostumeIds.size()));
  const int id = unlockCostumeIds[index];
  if (!Pay(price, id, "costume_unlock")) return;
  // Must precede PresentGain, whose rebuild may refill the list, after which the index would point
  // at another costume or past the end.
  unlockCostumeIds.erase(unlockCostumeIds.begin() + index);
  PresentGain(id, price, costumeTabGrade);
  if (hero) hero->CreatePangEffect();
  GACenter& analytics = GACenter::Instance();
  analytics.LogEventWithParams(GACenter::CATEGORY::ITEM, "unlock_" + std::to_string(price),
                               {GACenter::Parameter::Int("code", id)});
  // Counted after Pay, so the number includes the costume just unlocked.
  analytics.LogEventWithParams(GACenter::CATEGORY::ITEM, "numUnlock",
                               {GACenter::Parameter::Int("count", ItemManager::Instance().NumOpenItems())});
  AudioController::Play(&AudioController::fanfare);
  RevealCostume(id);
}

void CostumePanel::RevealCostume(int id) {
  const CostumeInfo* info = CostumeInfoParser::Instance().GetCostumeInfoByID(id);
  // An id missing from the catalogue only loses its announcement; the purchase is already complete
  // by then.
  if (!info) return;
  // The skill line depends on bSpecial alone; the lives and the skill capacity in the message come
  // from the same record.
  const std::string skill = Util::LocalizedText(info->bSpecial ? "reveal_skill_special" : "reveal_skill_rage");
  AlertViewController::Instance().Show(
      Util::Format(Util::LocalizedText("reveal_costume"),
                   {info->Name(), std::to_string(info->life), std::to_string(info->skillInventory), skill}),
      nullptr);
}

// Sells one fixed costume at its own typeValue, so it needs neither the unlock list nor
// unlockPrice of the ordinary tabs.
void CostumePanel::BuySpecialCostumeByRubiAction() {
  const CostumeInfo* info = CostumeInfoParser::Instance().GetCostumeInfoByID(SPECIAL_COSTUME_ID);
  if (!info) return;
  // Once open it is not sold again.
  if (ItemManager::Instance().ContainOpenItem(info->id)) return;
  const int price = info->typeValue;
  if (const int held = GameProperty::Instance().GetRubi(); held < price) {
    PurchaseRefusal::NotEnoughRubies("costume_special", price, held);
    return;
  }
  if (!Pay(price, info->id, "costume_special")) return;
  // Passes the record's own grade, not costumeTabGrade, so the view is rebuilt on the tab the
  // costume belongs to.
  PresentGain(info->id, price, info->grade);
  AudioController::Play(&AudioController::fanfare);
  if (hero) hero->CreatePangEffect();
  GACenter::Instance().LogEventWithParams(GACenter::CATEGORY::ITEM, "specialUnlock_" + std::to_string(price),
                                          {GACenter::Parameter::Int("code", info->id)});
}

// Reports progress only, for example "4 / 9 days"; it neither opens the costume nor changes the
// profile.
void CostumePanel::BuySpecialCostumeByAttandanceAction() {
  AlertViewController::Instance().Show("Your attendance record: " +
                                           std::to_string(GameProperty::Instance().GetAttendanceDays()) + " / " +
                                           std::to_string(kAttendanceDaysForSpecial) + " days",
                                       nullptr);
}

// Only asks for the ad; no rubies are added in this method.
void CostumePanel::WatchAdAction() {
  AdMobRewardADController::Instance().Show(AdMobRewardADController::CHARGE_RUBI);
}

// ---- leaving and the camera ---------------------------------------------------------------------------

void CostumePanel::BackAction() {
  // A second press during the fade would start another ExitAnimation, and the back stack would be
  // popped twice.
  if (leaving_) return;
  leaving_ = true;
  // Saved before the fade because ExitAnimation reads the id back from the profile at its end.
  // Without a worn costume the stored id stays as it was.
  if (hero && hero->costumeInfo) GameProperty::Instance().SetCostumeID(hero->costumeInfo->id);
  exitRoutine_ = StartRoutine(ExitAnimation());
}

// Goes part of the way, so it has to be called every frame. The velocity is a member and carries
// over between frames, also from entering to leaving, so turning back midway does not start from
// rest.
void CostumePanel::MoveCamera(engine::Vector3 target) {
  if (!mainCamera) return;
  engine::Transform& camera = mainCamera->transform();
  camera.SetPosition(engine::Vector3::SmoothDamp(camera.position(), target, velocity, CAMERA_SMOOTH_TIME,
                                                 engine::Time::deltaTime()));
}

engine::Routine CostumePanel::EnterAnimation() {
  // ExitAnimation leaves the group faded out; without this the panel would be invisible on the
  // next visit.
  if (canvasGroup) canvasGroup->SetAlpha(1);
  float elapsed = 0;
  while (true) {
    co_await engine::EndOfFrame{};
    // Tested before the move, so the loop ends on the first frame after the duration has passed.
    // The camera is not snapped to its target but stays where the damping brought it.
    if (elapsed > ANIMATION_DURATION) break;
    MoveCamera(enterCameraPosition);
    elapsed += engine::Time::deltaTime();
  }
  // An empty handle tells ExitAnimation that there is no entering move left to stop.
  enterRoutine_ = {};
}

engine::Routine CostumePanel::ExitAnimation() {
  // Leaving can begin while the entering move still runs; both loops would then pull the camera
  // toward different positions in the same frame.
  if (enterRoutine_) StopRoutine(enterRoutine_);
  enterRoutine_ = {};
  float elapsed = 0;
  while (true) {
    co_await engine::EndOfFrame{};
    if (elapsed > ANIMATION_DURATION) break;
    MoveCamera(exitCameraPosition);
    elapsed += engine::Time::deltaTime();
    // The fade starts from 0.6, not 1, and is done before the camera move: at 30% of the duration
    // the alpha is 0.3, at 60% it is 0, and from there on the values passed are negative.
    if (canvasGroup) canvasGroup->SetAlpha(0.6f - elapsed / ANIMATION_DURATION);
  }
  exitRoutine_ = {};
  // Hidden first: hiding pops the top of the back stack, which must still be this panel. The screen shown
  // next (the game over inside the in-game panel) pushes itself on top. The routine runs on to its end
  // although its panel is hidden.
  BackButtonSupport::BackAction();
  if (uiController) {
    // The panel itself does not look at what was open before; bFromeIngame alone decides which
    // screen comes back.
    engine::GameObject* back = bFromeIngame ? UIController::PanelObject(uiController->ingamePanel)
                                            : UIController::PanelObject(uiController->mainPanel);
    if (back) back->SetActive(true);
  }
  // Applies the costume BackAction saved, this time with false as the second argument, where a
  // purchase passes true.
  if (hero) hero->ApplyCostumeByID(GameProperty::Instance().GetCostumeID(), false);
}

}  // namespace Kelvaran
