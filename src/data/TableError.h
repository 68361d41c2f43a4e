// A malformed table: the message names the table, the row and the column, e.g.
//   table "EnemyInfo", row 3, column 2: "abc" is not an integer
// Rows and columns are grid positions from 0; row 0 is the header, so row n is line n + 1 of the file.
#pragma once
#include <string>

#include "platform/store/DataError.h"

namespace Kelvaran {

class TableError : public engine::DataError {
 public:
  using engine::DataError::DataError;
};

}  // namespace Kelvaran
