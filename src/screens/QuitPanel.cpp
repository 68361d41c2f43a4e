#include "screens/QuitPanel.h"

#include "battle/GameCenter.h"
#include "platform/services/Application.h"
#include "screens/StoreLinks.h"
#include "services/GACenter.h"

namespace Kelvaran {

void QuitPanel::QuitGame() {
  // The frame loop stops only after this frame, so the event still goes out.
  engine::Application::Quit();
  GACenter::Instance().LogEventWithValue(GACenter::CATEGORY::GAME, "exit_game", "game_count",
                                         GameCenter::Instance().totalGameCount);
}

void QuitPanel::LinkOrvendel() {
  GACenter::Instance().LogEvent(GACenter::CATEGORY::UI, "promotion_orvendel_quit");
  StoreLinks::OpenOrvendel();
}

void QuitPanel::LinkDrellwick() {
  GACenter::Instance().LogEvent(GACenter::CATEGORY::UI, "promotion_Quabbit_quit");
  StoreLinks::OpenQuabbit();
}

}  // namespace Kelvaran
