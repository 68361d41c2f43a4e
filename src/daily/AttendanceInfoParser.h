// The attendance calendar, read once from the packed table "attendanceInfo". Day n of a run pays the
// record at position n - 1; the calendar is as long as the table.
#pragma once
#include <vector>

#include "daily/AttendanceInfo.h"
#include "data/Singleton.h"

namespace Kelvaran {

class CsvTable;

class AttendanceInfoParser : public Singleton<AttendanceInfoParser> {
 public:
  void Initialize() override;
  // Appends the table's records. Throws TableError on a malformed cell, a type other than 1 or 2, a
  // negative reward, or an empty calendar.
  void Read(const CsvTable& table);

  std::vector<AttendanceInfo> infos;
};

}  // namespace Kelvaran
