#include "app/InputScript.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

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
  std::string rest;
  std::getline(in >> std::ws, rest);
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
  return rest;
}
}  // namespace

bool InputScript::Parse(const std::string& text, std::string& error) {
  commands_.clear();
  next_ = 0;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string atText, verb;
    if (!(in >> atText)) continue;
    auto fail = [&](const std::string& why) {
      error = "script line " + std::to_string(number) + ": " + why;
      return false;
    };
    ScriptCommand c;
    c.line = number;
    try {
      size_t used = 0;
      c.at = std::stod(atText, &used);
      if (used != atText.size() || c.at < 0) return fail("'" + atText + "' is not a time in seconds");
    } catch (const std::exception&) {
      return fail("'" + atText + "' is not a time in seconds");
    }
    if (!(in >> verb)) return fail("a command is missing after the time");
    if (verb == "tap") {
      std::string a, b;
      in >> a;
      if (a == "left" || a == "right") {
        c.kind = ScriptCommand::Kind::kTapSide;
        c.left = a == "left";
      } else {
        if (!(in >> b)) return fail("tap needs left, right or two coordinates");
        try {
          c.x = std::stof(a);
          c.y = std::stof(b);
        } catch (const std::exception&) {
          return fail("tap needs left, right or two coordinates");
        }
        c.kind = ScriptCommand::Kind::kTapPoint;
      }
    } else if (verb == "button") {
      c.kind = ScriptCommand::Kind::kButton;
      c.name = RestOfLine(in);
      if (c.name.empty()) return fail("button needs an object name");
    } else if (verb == "wait") {
      c.kind = ScriptCommand::Kind::kWait;
      c.name = RestOfLine(in);
      if (c.name.empty()) return fail("wait needs an object name");
    } else if (verb == "quit") {
      c.kind = ScriptCommand::Kind::kQuit;
    } else if (verb == "back") {
      c.kind = ScriptCommand::Kind::kBack;
    } else if (verb == "key") {
      c.kind = ScriptCommand::Kind::kKey;
      if (!(in >> c.name) || engine::KeyCodeFromName(c.name) == engine::KeyCode::None)
        return fail("key needs a known key name (a-z, 0-9, left, right, up, down, space, return, escape)");
    } else if (verb == "capture") {
      c.kind = ScriptCommand::Kind::kCapture;
      c.name = RestOfLine(in);
      if (c.name.empty()) return fail("capture needs a PNG file name");
    } else {
      return fail("unknown command '" + verb + "'");
    }
    commands_.push_back(std::move(c));
  }
  std::stable_sort(commands_.begin(), commands_.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
  return true;
}

bool InputScript::Load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the script file '" + path + "'";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), error);
}

namespace {
InputScript::CaptureHandler& Capture() {
  static InputScript::CaptureHandler handler;
  return handler;
}

void Tap(float x, float yTop) {
  using engine::PointerEvent;
  const engine::Vector2 pos{x, static_cast<float>(engine::Screen::height()) - yTop};
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  engine::Input::QueuePointer({PointerEvent::Type::Down, 0, pos, now});
  engine::Input::QueuePointer({PointerEvent::Type::Up, 0, pos, now});
}
}  // namespace

void InputScript::SetCaptureHandler(CaptureHandler handler) { Capture() = std::move(handler); }

void InputScript::QueueDue(double realTime) {
  // A tiny tolerance keeps "1.0" in the frame that ends at 0.99999... of accumulated 1/60 steps.
  while (next_ < commands_.size() && commands_[next_].at + delay_ <= realTime + 1e-9) {
    const ScriptCommand& c = commands_[next_];
    if (c.kind == ScriptCommand::Kind::kWait) {
      const engine::GameObject* target = engine::GameObject::Find(c.name);
      if (!target || !target->activeInHierarchy()) {
        delay_ = realTime - c.at;
        return;
      }
      engine::Trace::Event("script_wait", {{"name", c.name}, {"line", c.line}});
    }
    ++next_;
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    switch (c.kind) {
      case ScriptCommand::Kind::kTapSide:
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
      case ScriptCommand::Kind::kWait:
        break;
      case ScriptCommand::Kind::kQuit:
        engine::Application::Quit();
        break;
      case ScriptCommand::Kind::kButton: {
        // Pressed during the frame's dispatch step, right after the input step.
        std::string name = c.name;
        int line = c.line;
        engine::MainThreadDispatcher::Enqueue([name, line] {
          const bool pressed = engine::ui::EventSystem::PressButtonByName(name);
          engine::Trace::Event("script_button", {{"name", name}, {"pressed", pressed}, {"line", line}});
        });
        break;
      }
    }
  }
}

}  // namespace app
