// The costumes the game has, from its own CostumeInfo table read with its own reader: a coupon may
// name only one of them, since the game grants no other. The table is installed beside the server
// binary (server/CostumeInfo.csv, a copy of assets/tables/CostumeInfo.csv).
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace zorblast::server {

class CostumeCatalogue {
 public:
  // nullopt with *error (naming the file) when it cannot be read or is not a costume table.
  static std::optional<CostumeCatalogue> Load(const std::string& path, std::string* error);

  bool Has(int32_t costumeId) const { return ids_.count(costumeId) != 0; }

 private:
  std::set<int32_t> ids_;
};

}  // namespace zorblast::server
