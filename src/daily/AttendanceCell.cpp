/*
 * Fills one calendar day's label, picture and check mark from its record and the profile's count
 * of paid days.
 */
#include "daily/AttendanceCell.h"

#include <string>

#include "data/GameProperty.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Kelvaran {

void AttendanceCell::SetAttendanceInfo(const AttendanceInfo& info) {
  attendanceInfo = info;
  if (dayText) dayText->SetText(std::to_string(info.attendaceDay) + "day" + (info.attendaceDay > 1 ? "s" : ""));
  if (goldImage) goldImage->SetSprite(info.typeImageName);
  // With 3 days paid, the cells of days 1 to 3 are checked.
  if (checkMark) checkMark->SetActive(GameProperty::Instance().GetAttendanceDays() >= info.attendaceDay);
}

}  // namespace Kelvaran
