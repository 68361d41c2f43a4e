// PNG reading: any bytes are refused with a reason or give an image whose pixel buffer matches its size.
#include "FuzzSupport.h"
#include "platform/media/PngReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto image = engine::PngReader::Decode(fuzz::Text(data, size), &error);
  if (!image) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(image->valid());
  return 0;
}
