// The attendance calendar: one cell per day of the "attendanceInfo" table, paid days checked. The
// attendance check shows it over the main screen once a day has been paid.
#pragma once
#include "platform/core/Scene.h"
#include "screens/BackButtonSupport.h"

namespace Kelvaran {

class AttendancePanel : public BackButtonSupport {
 public:
  // Fills the calendar anew: the cells become children of contentView, in table order.
  void Fill();
  // Closing the calendar is a moment for the start interstitial; then the panel hides.
  void BackAction() override;

  engine::Ref<engine::GameObject> contentView;
  // One day; its copies carry an AttendanceCell.
  const engine::Template* attendanceCellPrefebs = nullptr;

 protected:
  void Start() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
