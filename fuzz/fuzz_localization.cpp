// Localisation tables: any text is read into texts and one problem line per broken entry.
#include "FuzzSupport.h"
#include "platform/services/Localization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto table = engine::Localization::ParseTable("lang_fuzz", fuzz::Text(data, size));
  for (const auto& problem : table.problems) FUZZ_CHECK(problem.rfind("lang_fuzz", 0) == 0);
  size_t lines = 1;
  for (size_t i = 0; i < size; ++i) lines += data[i] == '\n';
  FUZZ_CHECK(table.texts.size() <= lines);
  return 0;
}
