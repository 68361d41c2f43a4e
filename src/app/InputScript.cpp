/*
 * Turns a text script of timed lines into commands and replays them as player input while the game
 * runs. Loading checks each line and stops at the first bad one, then sorts the commands by time.
 * Before each frame the runner passes in the time at which that frame will end, and the commands
 * due by then go out: taps and keys to the input queue, buttons and typed text through the
 * main-thread dispatcher. A wait holds back everything after it until its object is shown. If it
 * gives up, the failure text stops the replay and the runner ends the game.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <fstream>
#include <sstream>

#include "platform/services/Overlay.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/services/Application.h"
#include "platform/ui/EventSystem.h"

namespace app {

namespace {
// The rest of a command line without its surrounding blanks: names may hold spaces.
std::string RestOfLine(std::istream& in) {
  // Stays empty when nothing but blanks is left, which the callers report as a missing name or
  // text.
  std::string rest;
  std::getline(in >> std::ws, rest);
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
  return rest;
}

// Script times and tap coordinates must be plain finite numbers in a range: NaN would stall the script
// (no time is ever reached) and break the sort's ordering, infinities and huge values never fire.
constexpr double kMaxSeconds = 1e6;
constexpr double kMaxPixel = 16384;

// The whole word as a number from 0 to max, or nothing.
std::optional<double> NumberIn(const std::string& word, double max) {
  // The first character must be a digit or a dot because from_chars would also take a minus sign,
  // "inf" and "nan". An empty word counts as no number.
  if (word.empty() || !(std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '.')) return std::nullopt;
  double v = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  // from_chars stops at the first character it cannot use, so "12px" would pass as 12 without the
  // comparison with the word's end. "1e3" is used up whole and gives 1000.
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v) || v < 0 || v > max)
    return std::nullopt;
  return v;
}

// Consumes a word to find out, so ask only after the command has read all of its own.
bool AtEnd(std::istream& in) {
  std::string extra;
  return !(in >> extra);
}
}  // namespace

bool InputScript::Parse(const std::string& text, std::string& error) {
  commands_.clear();
  next_ = 0;
  delay_ = 0;
  // -1 means that no wait is being timed; script times start at 0, so a real due time is not
  // mistaken for it.
  dueSince_ = -1;
  failure_.clear();
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Blank and comment lines count too, so messages give the line number an editor shows.
    ++number;
    // Cut before the line is split into words, so a # ends the line even inside an object name or
    // a text to type.
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string atText, verb;
    if (!(in >> atText)) continue;
    // Sets the caller's error and returns false, so one return statement ends the parse. Commands
    // from earlier lines are then still in commands_, not yet sorted.
    auto fail = [&](const std::string& why) {
      error = "script line " + std::to_string(number) + ": " + why;
      return false;
    };
    ScriptCommand c;
    // Kept with the command because sorting can move it away from its place in the script.
    c.line = number;
    const auto at = NumberIn(atText, kMaxSeconds);
    if (!at) return fail("'" + atText + "' is not a time in seconds from 0 to 1000000");
    c.at = *at;
    if (!(in >> verb)) return fail("a command is missing after the time");
    if (verb == "tap") {
      std::string a, b;
      in >> a;
      if (a == "left" || a == "right") {
        c.kind = ScriptCommand::Kind::kTapSide;
        c.left = a == "left";
      } else {
        in >> b;
        const auto x = NumberIn(a, kMaxPixel), y = NumberIn(b, kMaxPixel);
        // In "tap 100" the second word is empty and gives no number, so a missing coordinate ends
        // here as well.
        if (!x || !y) return fail("tap needs left, right or two coordinates in pixels from 0 to 16384");
        c.x = static_cast<float>(*x);
        c.y = static_cast<float>(*y);
        c.kind = ScriptCommand::Kind::kTapPoint;
      }
      if (!AtEnd(in)) return fail("tap takes nothing after its side or coordinates");
    } else if (verb == "button") {
      c.kind = ScriptCommand::Kind::kButton;
      c.name = RestOfLine(in);
      if (c.name.empty()) return fail("button needs an object name");
    } else if (verb == "type") {
      // type FIELD TEXT: the field's object name is one word; the text is the rest of the line.
      c.kind = ScriptCommand::Kind::kType;
      if (!(in >> c.name)) return fail("type needs an input field's object name and a text");
      c.text = RestOfLine(in);
      if (c.text.empty()) return fail("type needs a text after the field's name");
    } else if (verb == "wait") {
      // wait NAME [SECONDS]: a name may hold spaces, so a last word that is a number is the limit.
      c.kind = ScriptCommand::Kind::kWait;
      c.name = RestOfLine(in);
      c.limit = kDefaultWaitSeconds;
      // "wait Panel 5" waits up to 5 s for "Panel". An object whose own name ends in a number
      // needs an explicit limit: "wait Level 2 30" waits 30 s for "Level 2", while "wait Level 2"
      // waits 2 s for "Level". A lone "wait 5" has no blank, so 5 is the name.
      if (const size_t space = c.name.find_last_of(" \t"); space != std::string::npos) {
        if (const auto limit = NumberIn(c.name.substr(space + 1), kMaxSeconds)) {
          c.limit = *limit;
          c.name.erase(c.name.find_last_not_of(" \t", space) + 1);
        }
      }
      if (c.name.empty()) return fail("wait needs an object name");
    } else if (verb == "quit" || verb == "back") {
      c.kind = verb == "quit" ? ScriptCommand::Kind::kQuit : ScriptCommand::Kind::kBack;
      if (!AtEnd(in)) return fail(verb + " takes nothing after it");
    } else if (verb == "key") {
      c.kind = ScriptCommand::Kind::kKey;
      // Checked at load, so replay can convert the name again without handling an unknown key.
      if (!(in >> c.name) || engine::KeyCodeFromName(c.name) == engine::KeyCode::None)
        return fail("key needs a known key name (a-z, 0-9, left, right, up, down, space, return, escape)");
      if (!AtEnd(in)) return fail("key takes one key name");
    } else if (verb == "capture") {
      c.kind = ScriptCommand::Kind::kCapture;
      c.name = RestOfLine(in);
      if (c.name.empty()) return fail("capture needs a PNG file name");
    } else {
      return fail("unknown command '" + verb + "'");
    }
    commands_.push_back(std::move(c));
  }
  // Lines may be written in any order, but QueueDue stops at the first command not yet due and so
  // needs them ascending. The stable sort keeps commands with equal times in script order.
  std::stable_sort(commands_.begin(), commands_.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
  return true;
}

bool InputScript::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  // A folder opens like a file on Linux and then fails to read.
  if (!in || !(ss << in.rdbuf()) || in.bad()) {
    // Returns before Parse resets anything, so commands loaded earlier stay as they were.
    error = "cannot read the script file '" + path + "'";
    return false;
  }
  return Parse(ss.str(), error);
}

namespace {
// One handler shared by all scripts, created on first use; the reference lets SetCaptureHandler
// replace it in place.
InputScript::CaptureHandler& Capture() {
  static InputScript::CaptureHandler handler;
  return handler;
}

void Tap(float x, float yTop) {
  using engine::PointerEvent;
  // Scripts measure y from the top edge, pointer events from the bottom: on a screen 600 high, y
  // 100 becomes 500.
  const engine::Vector2 pos{x, static_cast<float>(engine::Screen::height()) - yTop};
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  engine::Input::QueuePointer({PointerEvent::Type::Down, 0, pos, now});
  engine::Input::QueuePointer({PointerEvent::Type::Up, 0, pos, now});
}
}  // namespace

void InputScript::SetCaptureHandler(CaptureHandler handler) { Capture() = std::move(handler); }

// Expects times that do not go backwards. One call can run several commands, and a wait that is
// met lets the following due commands run in the same call.
void InputScript::QueueDue(double realTime) {
  // A tiny tolerance keeps "1.0" in the frame that ends at 0.99999... of accumulated 1/60 steps.
  while (failure_.empty() && next_ < commands_.size() && commands_[next_].at + delay_ <= realTime + 1e-9) {
    const ScriptCommand& c = commands_[next_];
    if (c.kind == ScriptCommand::Kind::kWait) {
      const engine::GameObject* target = engine::GameObject::Find(c.name);
      if (!target || !target->activeInHierarchy()) {
        // Set once, from the moment the wait fell due and before delay_ changes below. Setting it
        // on each call would restart the limit every frame, and the wait would hardly ever give
        // up.
        if (dueSince_ < 0) dueSince_ = c.at + delay_;
        if (realTime - dueSince_ > c.limit + 1e-9) {
          char held[32];
          std::snprintf(held, sizeof held, "%g", c.limit);
          failure_ = "script line " + std::to_string(c.line) + ": gave up waiting for " + c.name + " after " + held +
                     " s (it was not shown)";
          return;
        }
        // Moves this wait's due time to now, so the next call tests it again, and shifts all later
        // commands equally. If a wait written at 2 last misses at 5, delay_ is 3 and a command
        // written at 4 runs at 7. The shift remains after the wait is met, and a later wait
        // replaces it with its own larger total.
        delay_ = realTime - c.at;
        return;
      }
      dueSince_ = -1;
      engine::Trace::Event("script_wait", {{"name", c.name}, {"line", c.line}});
    }
    ++next_;
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    switch (c.kind) {
      case ScriptCommand::Kind::kTapSide:
        // On a screen 800 wide this taps x 200 or 600. Half the height is the same measured from
        // either edge.
        Tap(c.left ? w * 0.25f : w * 0.75f, h * 0.5f);
        break;
      case ScriptCommand::Kind::kTapPoint:
        Tap(c.x, c.y);
        break;
      case ScriptCommand::Kind::kBack:
        engine::Input::QueueKey(engine::KeyCode::Escape, true);
        engine::Input::QueueKey(engine::KeyCode::Escape, false);
        break;
      case ScriptCommand::Kind::kKey: {
        const auto key = engine::KeyCodeFromName(c.name);
        engine::Input::QueueKey(key, true);
        engine::Input::QueueKey(key, false);
        break;
      }
      case ScriptCommand::Kind::kCapture: {
        // Limits the message to once per process, however many captures the script holds.
        static bool told = false;
        if (Capture()) {
          Capture()(c.name);
        } else if (!told) {
          told = true;
          std::fprintf(stderr, "zorblast-game: script line %d: capture writes nothing in a headless run (no frame is drawn)\n",
                       c.line);
        }
        engine::Trace::Event("script_capture", {{"file", c.name}, {"requested", static_cast<bool>(Capture())}, {"line", c.line}});
        break;
      }
      // The test above the switch has already done the waiting.
      case ScriptCommand::Kind::kWait:
        break;
      case ScriptCommand::Kind::kQuit:
        // The loop does not stop here: other commands due now are still queued, and the runner
        // finishes this frame before it sees the request.
        engine::Application::Quit();
        break;
      case ScriptCommand::Kind::kType: {
        // Copied because the lambda runs later, after this call's reference into commands_ is
        // gone.
        std::string name = c.name, text = c.text;
        int line = c.line;
        engine::MainThreadDispatcher::Enqueue([name, text, line] {
          const bool typed = engine::ui::EventSystem::TypeInto(name, text);
          engine::Trace::Event("script_type", {{"name", name}, {"typed", typed}, {"line", line}});
        });
        break;
      }
      case ScriptCommand::Kind::kButton: {
        // Pressed during the frame's dispatch step, right after the input step.
        std::string name = c.name;
        int line = c.line;
        engine::MainThreadDispatcher::Enqueue([name, line] {
          // A platform surface over the game (an advertisement) takes the presses while it shows.
          const bool pressed = engine::Overlay::IsShowing() ? engine::Overlay::PressButton(name)
                                                            : engine::ui::EventSystem::PressButtonByName(name);
          // A press that fails shows up only here as pressed false; the script carries on, since
          // only a wait can set failure_.
          engine::Trace::Event("script_button", {{"name", name}, {"pressed", pressed}, {"line", line}});
        });
        break;
      }
    }
  }
}

}  // namespace app
