// The pack reader: any bytes are refused with a reason, or give entries whose views lie inside the
// bytes and which are all found by name.
#include "FuzzSupport.h"
#include "platform/store/PackFile.h"

// Keeps the reads of every view from being optimised away.
unsigned fuzzPackSink = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto pack = engine::PackFile::Parse(std::string(fuzz::Text(data, size)), &error);
  if (!pack) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  const auto entries = pack->Entries();
  FUZZ_CHECK(entries.size() == pack->size());
  unsigned sum = 0;
  for (const auto& e : entries) {
    const auto found = pack->Find(e.name);
    FUZZ_CHECK(found && found->data.data() == e.data.data() && found->data.size() == e.data.size());
    // Every byte of every view is read, so a view past the end of the bytes is a report.
    for (char c : e.data) sum += static_cast<unsigned char>(c);
    for (char c : e.meta) sum += static_cast<unsigned char>(c);
  }
  fuzzPackSink = sum;
  return 0;
}
