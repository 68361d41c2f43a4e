// The settings reader (assets/settings.json): any text leaves every getter answering, with the fallback
// where the document has no usable value.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/services/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Settings::LoadFromText(std::string(fuzz::Text(data, size)));
  for (const char* key : {"server.baseUrl", "analytics.enabled", "ads.interstitialEvery", "audio.volume",
                          "links.review", "", ".", "a..b", "server"}) {
    (void)engine::Settings::GetString(key, "fallback");
    (void)engine::Settings::GetInt(key, -1);
    (void)engine::Settings::GetDouble(key, -1);
    (void)engine::Settings::GetBool(key, true);
  }
  (void)engine::Settings::document().dump();
  return 0;
}
