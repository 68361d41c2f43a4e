// Where a text stops being JSON, for error lines that point the reader at the fault.
#pragma once
#include <string>
#include <string_view>

namespace engine {

// The first syntax fault of text, as "at line L, column C: what was wrong" (lines and columns from 1);
// empty when text is JSON.
std::string JsonFault(std::string_view text);

}  // namespace engine
