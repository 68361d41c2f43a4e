// One day of the attendance calendar (the packed table "attendanceInfo").
#pragma once
#include <string>

namespace Kelvaran {

enum class AttendanceType : int { RUBI = 1, COSTUME = 2 };

class AttendanceInfo {
 public:
  int attendaceDay = 0;
  AttendanceType type = AttendanceType::RUBI;
  // Rubies for RUBI; the costume id for COSTUME.
  int typeValue = 0;
  // The reward's sprite in the asset bundle.
  std::string typeImageName;
};

}  // namespace Kelvaran
