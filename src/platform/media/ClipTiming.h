// ClipTiming: how long a packed clip lasts and whether it loops, read from its sound description
// ("<clip>.sound" in the resources, see Synth.h) without rendering it. A scene gives its audio sources
// these, so the silent backend of headless runs ends and wraps clips where the audible one does.
#pragma once
#include <string_view>

namespace engine {

struct ClipTiming {
  float length = 0.0f;  // seconds; 0 (unknown) when the pack has no description of the clip that parses
  bool loop = false;

  // Main thread (it reads the resources). A missing or broken description is reported by the audible
  // backend when it loads the clip, so this one stays quiet.
  static ClipTiming Of(std::string_view clip);
};

}  // namespace engine
