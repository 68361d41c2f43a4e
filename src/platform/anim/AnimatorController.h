// AnimatorController: the named states an Animator plays, parsed from a JSON text asset
// (assets/anim/<name>.anim.json). The same file gives a legacy Animation its clips (each state a clip).
//
//   {
//     "default": "idle",                      // optional; the first state when absent
//     "parameters": { "attackSpeed": 1.0 },   // optional float parameters and their defaults
//     "states": {
//       "idle":   { "length": 1.0, "loop": true, "tracks": [ ... ] },
//       "attack": {
//         "length": 0.5,                      // seconds at speed 1, >= 0 (> 0 when looping)
//         "loop": false,                      // default false
//         "next": "idle",                     // optional: a non-looping state goes there at its end
//         "speed": 1.0,                       // optional, default 1, >= 0
//         "speedParameter": "attackSpeed",    // optional: this float parameter multiplies the speed
//         "tracks": [
//           { "path": "arm", "property": "rotation",
//             "keys": [ { "time": 0, "value": 0 }, { "time": 0.25, "value": 90 } ] },
//           { "path": "", "property": "position", "keys": [ { "time": 0, "value": [0, 0] } ] },
//           { "path": "fx", "property": "sprite", "keys": [ { "time": 0.1, "value": "slash_1" } ] },
//           { "path": "fx", "property": "active", "keys": [ { "time": 0.4, "value": false } ] }
//         ],
//         "events": [ { "time": 0.25, "name": "OnAttackHitPoint", "string": "", "float": 0, "int": 0 } ]
//       }
//     }
//   }
//
// Track properties: "position" and "scale" take [x, y] (local; z is kept), "rotation" a z angle in
// degrees (x and y rotation are reset), "alpha" a number (CanvasGroup alpha, else the colour alpha of a
// SpriteRenderer or a UI graphic such as an Image or Text), "sprite" a sprite name (SpriteRenderer,
// else ui::Image) and "active" a bool; sprite and active step, the others interpolate linearly. Before its first key a track holds the first value, after its last the last one.
// A path names a descendant by slash-separated object names; "" is the animated object itself.
// Keys and events lie in [0, length]; keys are in time order (equal times make a jump). Event
// parameters are optional. Unknown fields are errors, so a misspelt field cannot pass silently.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace engine {

namespace detail {
class ControllerParser;
}

class AnimatorController {
 public:
  struct State {
    AnimationClip clip;          // clip.name is the state name
    std::string next;            // "" when none
    int nextIndex = -1;
    std::string speedParameter;  // "" when none
  };
  struct Parameter {
    std::string name;
    float defaultValue = 0;
  };
  struct ParseResult {
    std::shared_ptr<const AnimatorController> controller;  // null on error
    std::string error;  // names the file, the state and the field
    explicit operator bool() const { return controller != nullptr; }
  };

  // Parses and validates a controller; `name` is the file or asset name the errors quote.
  static ParseResult Parse(std::string_view jsonText, std::string_view name);

  // Process-wide cache of loaded controllers by name. Register replaces an entry of the same name.
  static void Register(std::string name, std::shared_ptr<const AnimatorController> controller);
  // A registered controller; on a miss asks the loader (if set) for the text, parses and registers it.
  // Null when unknown or invalid (the parse error goes to the broken handler, see SetBrokenHandler).
  static std::shared_ptr<const AnimatorController> Find(std::string_view name);
  // The loader hook: returns the JSON text of a controller by name, or nullopt when there is none.
  using Loader = std::function<std::optional<std::string>(std::string_view name)>;
  static void SetLoader(Loader loader);
  // What Find does with a controller text that does not parse. Without a handler the error is logged (an
  // error line always prints) and Find returns null; the game's runner installs one that throws
  // DataError, since a broken packed controller is a broken installation. A handler that returns lets
  // Find return null.
  using BrokenHandler = std::function<void(const std::string& error)>;
  static void SetBrokenHandler(BrokenHandler handler);
  // Empties the cache (tests).
  static void ClearRegistry();

  const std::string& name() const { return name_; }
  const std::vector<State>& states() const { return states_; }
  const std::vector<Parameter>& parameters() const { return parameters_; }
  int defaultState() const { return defaultState_; }
  // Index of a state by name, -1 when absent.
  int FindState(std::string_view state) const;
  // The default value of a parameter; 0 when it is not declared.
  float DefaultFloat(std::string_view parameter) const;

 private:
  friend class detail::ControllerParser;
  std::string name_;
  std::vector<State> states_;
  std::vector<Parameter> parameters_;
  int defaultState_ = 0;
};

}  // namespace engine
