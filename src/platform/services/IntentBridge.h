// The Android intent bridge, standing in for the phone's: an intent with an action, extras in the order
// they were put and a type, started from the game's activity. Here starting one appends it to
// intents.jsonl in the persistent data folder as {"action", "extras": [[name, value], ...], "type"},
// traces it as "intent" with the same fields, and hands it to the platform's handler (the window puts
// its text on the clipboard).
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine::android {

struct Uri {
  std::string text;
  static Uri parse(std::string text) { return {std::move(text)}; }
};

class Intent {
 public:
  static constexpr const char* CLASS_NAME = "android.content.Intent";
  static constexpr const char* ACTION_SEND = "android.intent.action.SEND";
  static constexpr const char* EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
  static constexpr const char* EXTRA_TEXT = "android.intent.extra.TEXT";
  static constexpr const char* EXTRA_STREAM = "android.intent.extra.STREAM";

  void setAction(std::string action) { action_ = std::move(action); }
  void putExtra(std::string name, std::string value) { extras_.emplace_back(std::move(name), std::move(value)); }
  void putExtra(std::string name, const Uri& value) { extras_.emplace_back(std::move(name), value.text); }
  void setType(std::string type) { type_ = std::move(type); }

  const std::string& action() const { return action_; }
  const std::vector<std::pair<std::string, std::string>>& extras() const { return extras_; }
  const std::string& type() const { return type_; }
  // The value of the first extra of that name, or empty.
  std::string extra(const std::string& name) const;

 private:
  std::string action_, type_;
  std::vector<std::pair<std::string, std::string>> extras_;
};

class Activity {
 public:
  static Activity& current();
  void startActivity(const Intent& intent);

  static void SetHandler(std::function<void(const Intent&)> handler);
  static const std::vector<Intent>& started();
  static std::string logPath();
  static void ResetForTests();
};

}  // namespace engine::android
