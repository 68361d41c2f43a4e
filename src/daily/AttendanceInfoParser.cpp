/*
 * Fills infos with the attendance calendar, checking each record before it is appended. Initialize
 * empties the list, loads the packed table and passes it to Read; the first bad record throws, and
 * the records before it stay in infos.
 */
#include "daily/AttendanceInfoParser.h"

#include <string>

#include "data/CsvTable.h"
#include "data/TableError.h"
#include "data/TableRegistry.h"

namespace Kelvaran {
namespace {
const bool registered = TableRegistry::Add<AttendanceInfoParser>("attendanceInfo");
}  // namespace

void AttendanceInfoParser::Initialize() {
  Singleton::Initialize();
  // Read only appends, so without this a second Initialize would list the days twice.
  infos.clear();
  Read(CsvTable::Load("attendanceInfo"));
}

void AttendanceInfoParser::Read(const CsvTable& table) {
  table.ForEachRecord([&](const CsvRecord& r) {
    const auto fail = [&](const std::string& problem) {
      throw TableError("table \"" + table.name() + "\", row " + std::to_string(r.row()) + ": " + problem);
    };
    AttendanceInfo info;
    info.attendaceDay = r.Int(0);
    const int type = r.Int(1);
    // Tested as a plain int before the cast, so no AttendanceInfo ever holds a type outside the
    // enum.
    if (type != static_cast<int>(AttendanceType::RUBI) && type != static_cast<int>(AttendanceType::COSTUME))
      fail("type " + std::to_string(type) + " is neither 1 (rubies) nor 2 (costume)");
    info.type = static_cast<AttendanceType>(type);
    info.typeValue = r.Int(2);
    if (info.typeValue < 0) fail("a negative reward");
    info.typeImageName = r.Text(3);
    infos.push_back(std::move(info));
  });
  if (infos.empty()) throw TableError("table \"" + table.name() + "\": the calendar has no day");
}

}  // namespace Kelvaran
