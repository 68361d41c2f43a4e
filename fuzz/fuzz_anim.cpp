// Animator controllers: any text is parsed into a controller or refused with an error that names it.
#include "FuzzSupport.h"
#include "platform/anim/AnimatorController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto result = engine::AnimatorController::Parse(fuzz::Text(data, size), "fuzz.controller.json");
  FUZZ_CHECK(static_cast<bool>(result) == result.error.empty());
  return 0;
}
