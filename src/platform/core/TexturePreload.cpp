/*
 * Forwards preload requests to the one installed loader; with none installed, requests are dropped
 * and progress reads 1, so code polling it goes straight on.
 */
#include "platform/core/TexturePreload.h"

namespace engine {
namespace {
TexturePreload::Loader* g_loader = nullptr;
}

void TexturePreload::SetLoader(Loader* loader) { g_loader = loader; }

void TexturePreload::Begin(const std::vector<std::string>& names) {
  if (g_loader) g_loader->Begin(names);
}

void TexturePreload::BeginTexts(const std::vector<Text>& texts) {
  if (g_loader) g_loader->BeginTexts(texts);
}

float TexturePreload::Progress() { return g_loader ? g_loader->Progress() : 1.0f; }

}  // namespace engine
