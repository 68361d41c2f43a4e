/*
 * Reads the whole table file into memory, parses it and keeps only the costume ids. Every failure
 * handled here fills *error and returns nullopt, so a catalogue that Load returns holds at least
 * one id.
 */
#include "CostumeCatalogue.h"

#include <fstream>
#include <sstream>

#include "costumes/CostumeInfoParser.h"
#include "data/CsvTable.h"
#include "data/TableError.h"

namespace zorblast::server {

std::optional<CostumeCatalogue> CostumeCatalogue::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // A parser of our own, not the game's process-wide one, which would read the packed resources.
  Kelvaran::CostumeInfoParser parser;
  try {
    parser.Read(Kelvaran::CsvTable("CostumeInfo", text.str()));
  } catch (const Kelvaran::TableError& e) {
    *error = path + ": " + e.what();
    return std::nullopt;
  }
  CostumeCatalogue catalogue;
  for (const auto& [id, info] : parser.infoDic) catalogue.ids_.insert(id);
  // A table that parses but has no rows is refused too, since Has would then answer false for
  // every id.
  if (catalogue.ids_.empty()) {
    *error = path + ": no costume in it";
    return std::nullopt;
  }
  return catalogue;
}

}  // namespace zorblast::server
