/*
 * Builds one cell per record of the parsed calendar and handles closing the panel. Start fills it
 * the first time, and a later Fill replaces the cells.
 */
#include "daily/AttendancePanel.h"

#include "services/AdMobController.h"

#include <string>

#include "battle/Extensions.h"
#include "daily/AttendanceCell.h"
#include "daily/AttendanceInfoParser.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace Kelvaran {

void AttendancePanel::Start() { Fill(); }

void AttendancePanel::Fill() {
  // Without both references the panel stays as it is, old cells included.
  if (!contentView || !attendanceCellPrefebs) return;
  engine::Transform& content = contentView->transform();
  // The old cells go first, or a second Fill would show the days twice.
  Extensions::DestroyChildren(content);
  for (const AttendanceInfo& info : AttendanceInfoParser::Instance().infos) {
    engine::GameObject& cell = engine::Instantiate(*attendanceCellPrefebs);
    cell.SetName("AttendanceCell_" + std::to_string(info.attendaceDay));
    cell.GetComponent<AttendanceCell>()->SetAttendanceInfo(info);
    cell.transform().SetParent(&content, false);
  }
}

void AttendancePanel::BackAction() {
  AdMobController::Instance().ShowStartInterstitial();
  BackButtonSupport::BackAction();
}

}  // namespace Kelvaran
