// A malformed table: the message names the table, the row and the column, e.g.
//   table "EnemyInfo", row 3, column "id": "abc" is not an integer
// Rows are grid positions from 0; row 0 is the header, so row n is line n + 1 of the file. Columns are
// named as the header names them.
#pragma once
#include <string>

#include "platform/store/DataError.h"

namespace Kelvaran {

class TableError : public engine::DataError {
 public:
  using engine::DataError::DataError;
};

}  // namespace Kelvaran
