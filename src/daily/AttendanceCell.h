// One day of the attendance calendar: "<n>day(s)", the reward's picture, and a check mark once paid.
#pragma once
#include "daily/AttendanceInfo.h"
#include "platform/core/Component.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace Kelvaran {

class AttendanceCell : public engine::Component {
 public:
  void SetAttendanceInfo(const AttendanceInfo& info);

  engine::Ref<engine::ui::Text> dayText;
  engine::Ref<engine::ui::Image> goldImage;
  engine::Ref<engine::GameObject> checkMark;
  AttendanceInfo attendanceInfo;

 protected:
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
