/*
 * Hands the welcome text to the share sheet, with a brief notice on the inform panel first;
 * without a UI controller or panel the share still goes ahead.
 */
#include "screens/WelcomeShare.h"

#include "game/RuntimeGameobject.h"
#include "platform/services/Settings.h"
#include "platform/services/ShareSheet.h"
#include "screens/InformPanel.h"
#include "screens/UIController.h"

namespace Kelvaran::WelcomeShare {

std::string Text() { return "Welcome to Zorblast!\n" + engine::Settings::GetString("links.web"); }

void Share() {
  UIController* ui = RuntimeGameobject::Instance().uiController.get();
  if (ui && ui->informPanel) ui->informPanel->Show("Preparing...", NOTICE_SECONDS);
  engine::ShareSheet::ShareText(Text());
}

}  // namespace Kelvaran::WelcomeShare
