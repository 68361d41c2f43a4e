/*
 * Turns the packed calendar table into infos, in table order, rejecting bad rows as it reads.
 * Initialize empties infos before it hands the loaded table to Read, which only appends; without
 * that, a second call would double the calendar.
 */
#include "daily/AttendanceInfoParser.h"

#include <string>

#include "data/CsvTable.h"
#include "data/TableError.h"
#include "data/TableRegistry.h"

namespace Kelvaran {
namespace {
const bool registered = TableRegistry::Add<AttendanceInfoParser>("attendanceInfo");
const std::initializer_list<std::string_view> kColumns = {"attendaceDay", "type", "typeValue", "typeImageName"};
}  // namespace

void AttendanceInfoParser::Initialize() {
  Singleton::Initialize();
  infos.clear();
  Read(CsvTable::Load("attendanceInfo"));
}

void AttendanceInfoParser::Read(const CsvTable& table) {
  table.ForEachRecord(kColumns, [&](const CsvRecord& r) {
    AttendanceInfo info;
    info.attendaceDay = r.Int("attendaceDay");
    const int type = r.Int("type");
    // Checked as a plain int before the cast, so a 3 fails here instead of becoming an
    // AttendanceType that matches no enumerator.
    if (type != static_cast<int>(AttendanceType::RUBI) && type != static_cast<int>(AttendanceType::COSTUME))
      r.Fail("type", "type " + std::to_string(type) + " is neither 1 (rubies) nor 2 (costume)");
    info.type = static_cast<AttendanceType>(type);
    info.typeValue = r.Int("typeValue");
    if (info.typeValue < 0) r.Fail("typeValue", "a negative reward");
    info.typeImageName = r.Text("typeImageName");
    infos.push_back(std::move(info));
  });
  if (infos.empty()) throw TableError("table \"" + table.name() + "\": the calendar has no day");
}

}  // namespace Kelvaran
