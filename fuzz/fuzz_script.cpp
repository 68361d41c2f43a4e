// Input scripts: any text is refused with the number of a line, or gives commands with finite times in
// order and coordinates inside the screen range.
#include <cmath>

#include "FuzzSupport.h"
#include "app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  app::InputScript script;
  std::string error;
  if (!script.Parse(std::string(fuzz::Text(data, size)), error)) {
    FUZZ_CHECK(error.rfind("script line ", 0) == 0);
    return 0;
  }
  double last = 0;
  for (const auto& c : script.commands()) {
    FUZZ_CHECK(std::isfinite(c.at) && c.at >= last);
    last = c.at;
    FUZZ_CHECK(c.x >= 0 && c.x <= 16384 && c.y >= 0 && c.y <= 16384);
    FUZZ_CHECK(c.line >= 1);
  }
  return 0;
}
