/*
 * Turns the JSON text of an animation controller into a validated object and keeps finished
 * controllers by name. Find looks in the registry first, then asks the loader for text, parses it
 * and stores the result. Parse hands the JSON tree to ControllerParser, which checks each field as
 * it reads it and gives up at the first mistake by throwing Failure. States are read in a first
 * pass and the names linking them are resolved to indexes in a second, so players need no name
 * lookup to move on.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"

namespace engine {
namespace {
using Json = nlohmann::ordered_json;

// Thrown inside the parser only; Parse turns it into an error text.
struct Failure {
  // The full text, already naming the controller, the state if there is one, and the field.
  std::string message;
};

// Shortens a number for error texts. to_string gives six decimals, so 1.5 arrives as 1.500000 and
// leaves as 1.5, while 2.000000 is cut to "2." and then to 2. The zeros of 100 are kept because
// stripping halts at the dot.
std::string Num(double v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

namespace detail {
// Walks the tree from the root down to single keys, passing along the field path (such as
// tracks[0].keys[2].time) so a failure can say where it happened. One parser serves one
// controller.
class ControllerParser {
 public:
  explicit ControllerParser(std::string_view file) : file_(file) {}

  // Builds texts like: animation controller 'door', state 'open', field 'length': missing.
  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    std::string where = "animation controller '" + file_ + "'";
    if (!state_.empty()) where += ", state '" + state_ + "'";
    throw Failure{where + ", field '" + field + "': " + what};
  }

  // Called first on each object with a fixed set of fields. It proves the value is an object
  // before the caller looks fields up in it, and makes a misspelt optional field an error instead
  // of a silently ignored one.
  void OnlyFields(const Json& obj, const std::string& at, std::initializer_list<std::string_view> allowed) const {
    if (!obj.is_object()) Fail(at.empty() ? "(root)" : at, "expected an object");
    for (const auto& [key, value] : obj.items()) {
      if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
      std::string list;
      for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
      Fail(Join(at, key), "unknown field (expected one of " + list + ")");
    }
  }

  static std::string Join(const std::string& at, std::string_view key) {
    return at.empty() ? std::string(key) : at + "." + std::string(key);
  }

  // Whole numbers are accepted too: 2 and 2.0 both read as 2.
  float Number(const Json& v, const std::string& field) const {
    if (!v.is_number()) Fail(field, "expected a number");
    return v.get<float>();
  }

  std::string Text(const Json& v, const std::string& field) const {
    if (!v.is_string()) Fail(field, "expected a string");
    return v.get<std::string>();
  }

  // Fills in out, which arrives carrying only its name, and returns it as a shared object once all
  // checks have passed.
  std::shared_ptr<AnimatorController> Controller(const Json& root, AnimatorController out) {
    OnlyFields(root, "", {"default", "parameters", "states"});
    // Indexing a const JSON object with a missing key is undefined, so each optional field is
    // tested with contains before it is read.
    if (root.contains("parameters")) {
      const Json& params = root["parameters"];
      if (!params.is_object()) Fail("parameters", "expected an object of name: number");
      for (const auto& [key, value] : params.items())
        out.parameters_.push_back({key, Number(value, "parameters." + key)});
    }
    if (!root.contains("states") || !root["states"].is_object() || root["states"].empty())
      Fail("states", "expected a non-empty object of states");
    // The ordered JSON type keeps file order, so a state's index is its position in the file.
    for (const auto& [key, value] : root["states"].items()) {
      // Set before the state is parsed, so that Fail can name it.
      state_ = key;
      out.states_.push_back(StateOf(value));
      // FindState compares against this name, so it must be in place before the links are resolved
      // below.
      out.states_.back().clip.name = key;
    }
    state_.clear();
    // A second pass, because next may name a state that comes later in the file. An empty next
    // counts as none.
    for (auto& s : out.states_) {
      if (s.next.empty()) continue;
      s.nextIndex = out.FindState(s.next);
      state_ = s.clip.name;
      if (s.nextIndex < 0) Fail("next", "unknown state '" + s.next + "'");
    }
    // Cleared so that a mistake in default isn't blamed on the last state.
    state_.clear();
    if (root.contains("default")) {
      const std::string def = Text(root["default"], "default");
      out.defaultState_ = out.FindState(def);
      if (out.defaultState_ < 0) Fail("default", "unknown state '" + def + "'");
    }
    // A speed parameter nobody declared plays at normal speed until it is set.
    for (const auto& s : out.states_) {
      // A reference, not a copy: a parameter added for one state is found when another state names
      // it, and so is added once. Without an entry DefaultFloat would give 0 and the state would
      // stand still.
      const auto& ps = out.parameters_;
      if (!s.speedParameter.empty() &&
          std::none_of(ps.begin(), ps.end(), [&](const auto& p) { return p.name == s.speedParameter; }))
        out.parameters_.push_back({s.speedParameter, 1.0f});
    }
    return std::make_shared<AnimatorController>(std::move(out));
  }

 private:
  AnimatorController::State StateOf(const Json& js) {
    OnlyFields(js, "", {"length", "loop", "next", "speed", "speedParameter", "tracks", "events"});
    AnimatorController::State st;
    AnimationClip& clip = st.clip;
    if (!js.contains("length")) Fail("length", "missing");
    clip.length = Number(js["length"], "length");
    if (clip.length < 0) Fail("length", "negative length " + Num(clip.length));
    if (js.contains("loop")) {
      if (!js["loop"].is_boolean()) Fail("loop", "expected true or false");
      clip.loop = js["loop"].get<bool>();
    }
    // A loop of length 0 would come round without any time passing. A state that doesn't loop may
    // have length 0.
    if (clip.loop && clip.length <= 0) Fail("length", "a looping state needs a positive length");
    if (js.contains("speed")) {
      clip.speed = Number(js["speed"], "speed");
      if (clip.speed < 0) Fail("speed", "negative speed " + Num(clip.speed));
    }
    if (js.contains("next")) st.next = Text(js["next"], "next");
    if (js.contains("speedParameter")) st.speedParameter = Text(js["speedParameter"], "speedParameter");
    if (js.contains("tracks")) {
      const Json& tracks = js["tracks"];
      if (!tracks.is_array()) Fail("tracks", "expected an array");
      for (size_t i = 0; i < tracks.size(); ++i)
        clip.tracks.push_back(TrackOf(tracks[i], "tracks[" + std::to_string(i) + "]", clip.length));
    }
    if (js.contains("events")) {
      const Json& events = js["events"];
      if (!events.is_array()) Fail("events", "expected an array");
      for (size_t i = 0; i < events.size(); ++i)
        clip.events.push_back(EventOf(events[i], "events[" + std::to_string(i) + "]", clip.length));
      // Events may be listed in any order, unlike keys. Times 0.5, 0.2, 0.5 become 0.2, 0.5, 0.5,
      // with the two at 0.5 still in file order.
      std::stable_sort(clip.events.begin(), clip.events.end(),
                       [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    return st;
  }

  // Both ends are allowed: in a state of length 2, times 0 and 2 pass and 2.1 fails.
  float TimeIn(const Json& v, const std::string& field, float length) const {
    const float t = Number(v, field);
    if (t < 0 || t > length) Fail(field, "time " + Num(t) + " outside the state's [0, " + Num(length) + "]");
    return t;
  }

  // Reads one track and guarantees what AnimationTrack promises: at least one key, in time order.
  // A missing path leaves it empty, meaning the animated object itself.
  AnimationTrack TrackOf(const Json& js, const std::string& at, float length) const {
    OnlyFields(js, at, {"path", "property", "keys"});
    AnimationTrack track;
    if (js.contains("path")) track.path = Text(js["path"], at + ".path");
    if (!js.contains("property")) Fail(at + ".property", "missing");
    static const std::map<std::string, TrackProperty, std::less<>> kProperties = {
        {"position", TrackProperty::Position}, {"rotation", TrackProperty::Rotation},
        {"scale", TrackProperty::Scale},       {"sprite", TrackProperty::Sprite},
        {"active", TrackProperty::Active},     {"alpha", TrackProperty::Alpha}};
    const std::string prop = Text(js["property"], at + ".property");
    const auto it = kProperties.find(prop);
    if (it == kProperties.end())
      Fail(at + ".property", "unknown property '" + prop + "' (expected position, rotation, scale, sprite, active or alpha)");
    track.property = it->second;
    if (!js.contains("keys") || !js["keys"].is_array() || js["keys"].empty())
      Fail(at + ".keys", "expected a non-empty array of keys");
    const Json& keys = js["keys"];
    for (size_t i = 0; i < keys.size(); ++i) {
      const std::string kat = at + ".keys[" + std::to_string(i) + "]";
      OnlyFields(keys[i], kat, {"time", "value"});
      if (!keys[i].contains("time")) Fail(kat + ".time", "missing");
      if (!keys[i].contains("value")) Fail(kat + ".value", "missing");
      TrackKey key;
      key.time = TimeIn(keys[i]["time"], kat + ".time", length);
      // Equal times are accepted, so 0, 0.5, 0.5 is valid, but 0.5 followed by 0.2 is refused
      // rather than sorted.
      if (!track.keys.empty() && key.time < track.keys.back().time)
        Fail(kat + ".time", "keys out of order (" + Num(key.time) + " after " + Num(track.keys.back().time) + ")");
      ValueOf(keys[i]["value"], kat + ".value", track.property, key);
      track.keys.push_back(std::move(key));
    }
    return track;
  }

  // Stores the value in the part of the key its property uses: x and y, x alone, or text. The
  // parts not used keep their defaults. A property added to the enum needs a case here as well as
  // an entry in kProperties.
  void ValueOf(const Json& v, const std::string& field, TrackProperty prop, TrackKey& key) const {
    switch (prop) {
      case TrackProperty::Position:
      case TrackProperty::Scale:
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
          Fail(field, "expected [x, y]");
        key.value = {v[0].get<float>(), v[1].get<float>()};
        break;
      case TrackProperty::Rotation:
      case TrackProperty::Alpha:
        key.value.x = Number(v, field);
        break;
      case TrackProperty::Sprite:
        key.text = Text(v, field);
        break;
      case TrackProperty::Active:
        if (!v.is_boolean()) Fail(field, "expected true or false");
        key.value.x = v.get<bool>() ? 1.0f : 0.0f;
        break;
    }
  }

  // Time and a non-empty name are required; parameters left out keep the defaults of
  // AnimationEvent.
  ClipEvent EventOf(const Json& js, const std::string& at, float length) const {
    OnlyFields(js, at, {"time", "name", "string", "float", "int"});
    ClipEvent ev;
    if (!js.contains("time")) Fail(at + ".time", "missing");
    if (!js.contains("name")) Fail(at + ".name", "missing");
    ev.time = TimeIn(js["time"], at + ".time", length);
    ev.event.name = Text(js["name"], at + ".name");
    if (ev.event.name.empty()) Fail(at + ".name", "empty event name");
    if (js.contains("string")) ev.event.stringParameter = Text(js["string"], at + ".string");
    if (js.contains("float")) ev.event.floatParameter = Number(js["float"], at + ".float");
    if (js.contains("int")) {
      // A number written as 3.0 is a float to the JSON library and is refused here.
      if (!js["int"].is_number_integer()) Fail(at + ".int", "expected an integer");
      ev.event.intParameter = js["int"].get<int>();
    }
    return ev;
  }

  std::string file_;
  // The state being read or linked, for error texts; empty while root fields are checked.
  std::string state_;
};
}  // namespace detail

namespace {

// The transparent comparison lets Find search with a string_view without building a string.
struct Registry {
  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers;
  AnimatorController::Loader loader;
  AnimatorController::BrokenHandler broken;
};
// Built on first use, so it is ready even for a call made during static initialization.
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

AnimatorController::ParseResult AnimatorController::Parse(std::string_view jsonText, std::string_view name) {
  ParseResult result;
  // With exceptions switched off, malformed text comes back as a discarded value, tested next.
  Json root = Json::parse(jsonText, nullptr, false);
  if (root.is_discarded()) {
    result.error = "animation controller '" + std::string(name) + "': not valid JSON";
    return result;
  }
  AnimatorController out;
  out.name_ = std::string(name);
  try {
    result.controller = detail::ControllerParser(name).Controller(root, std::move(out));
  } catch (const Failure& f) {
    result.error = f.message;
  }
  return result;
}

// Replaces an earlier controller of that name for later lookups; animators already holding the old
// one keep it.
void AnimatorController::Register(std::string name, std::shared_ptr<const AnimatorController> controller) {
  registry().controllers[std::move(name)] = std::move(controller);
}

// Only success is stored: after a missing or broken text, the next call asks the loader again. A
// name registered with a null controller returns null without reaching the loader.
std::shared_ptr<const AnimatorController> AnimatorController::Find(std::string_view name) {
  Registry& r = registry();
  if (auto it = r.controllers.find(name); it != r.controllers.end()) return it->second;
  if (!r.loader) return nullptr;
  const std::optional<std::string> text = r.loader(name);
  if (!text) return nullptr;
  ParseResult parsed = Parse(*text, name);
  if (!parsed) {
    // A broken handler takes the place of the log entry; the caller gets null in both cases.
    if (r.broken)
      r.broken(parsed.error);
    else
      Debug::LogError(parsed.error);
    return nullptr;
  }
  r.controllers[std::string(name)] = parsed.controller;
  return parsed.controller;
}

void AnimatorController::SetLoader(Loader loader) { registry().loader = std::move(loader); }

void AnimatorController::SetBrokenHandler(BrokenHandler handler) { registry().broken = std::move(handler); }

// The loader and the broken handler stay set, so later lookups load afresh. Controllers still in
// use live on through their shared pointers.
void AnimatorController::ClearRegistry() { registry().controllers.clear(); }

// Returns the position in file order, which is also what nextIndex and defaultState_ hold, or -1
// when there is no such state.
int AnimatorController::FindState(std::string_view state) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].clip.name == state) return static_cast<int>(i);
  return -1;
}

float AnimatorController::DefaultFloat(std::string_view parameter) const {
  for (const auto& p : parameters_)
    if (p.name == parameter) return p.defaultValue;
  return 0;
}

}  // namespace engine
