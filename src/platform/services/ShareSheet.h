// The system share sheet for a text. The desktop has none: the window backend puts the text on the
// clipboard so the player can paste it anywhere; headless runs only record and trace it.
//
// Trace event "share" {text} for every share.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

class ShareSheet {
 public:
  static void ShareText(const std::string& text);
  // What the platform does with a shared text; none by default.
  static void SetHandler(std::function<void(const std::string& text)> handler);
  static const std::vector<std::string>& sharedTexts();
  static void ResetForTests();
};

}  // namespace engine
