/*
 * Loads a clip's sound description and returns its parsed length and loop flag, or the default
 * timing when the text is missing or does not parse.
 */
#include "platform/media/ClipTiming.h"

#include <string>

#include "platform/media/Synth.h"
#include "platform/store/Resources.h"

namespace engine {

ClipTiming ClipTiming::Of(std::string_view clip) {
  const std::string asset = std::string(clip) + ".sound";
  const auto text = Resources::LoadText(asset);
  if (!text) return {};
  const auto parsed = Synth::Parse(*text, asset);
  if (!parsed) return {};
  return {static_cast<float>(Synth::Length(*parsed.sound)), Synth::Loops(*parsed.sound)};
}

}  // namespace engine
