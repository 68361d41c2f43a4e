/*
 * Turns a JSON sound description into stereo 16-bit samples. Parse builds a SoundDescription
 * holding either the layers of an effect or the instruments and timed notes of a sequence, and
 * Render relies on the ranges checked there. Render makes each layer's voice in short blocks, adds
 * it panned to a float mix and scales the finished mix to the wanted peak. Problems in the text
 * travel as a Failure exception that Parse turns into a message. MeasureLevels and EncodeWav work
 * on a finished clip.
 */
#include "platform/media/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
#include <optional>
#include <utility>

namespace engine {

using nlohmann::json;

namespace {

constexpr int kRate = PcmClip::kSampleRate;
constexpr double kMaxSeconds = 120.0;  // longer than any clip the game needs; catches runaway orders
constexpr float kPi = std::numbers::pi_v<float>;

// Breakpoints (time in seconds from the voice's start, value), linearly interpolated and held flat
// outside their span. Pitches and cutoffs are kept as log2(Hz), so their sweeps are even in pitch.
struct Curve {
  // Times never fall from one point to the next, and At needs at least one point, so callers test
  // empty() first.
  std::vector<std::pair<float, float>> points;

  bool empty() const { return points.empty(); }
  float At(float t) const {
    if (t <= points.front().first) return points.front().second;
    for (size_t i = 1; i < points.size(); ++i) {
      const auto& [t1, v1] = points[i];
      // The strict test skips points of equal time, so t1 - t0 is never zero here. Two points at
      // the same time make a jump, and the later value holds from that time on.
      if (t < t1) {
        const auto& [t0, v0] = points[i - 1];
        return v0 + (v1 - v0) * (t - t0) / (t1 - t0);
      }
    }
    return points.back().second;
  }
};

// The order of both enums is the row and column order of kFills; change them together.
enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

struct Layer {
  Wave wave = Wave::Sine;
  float start = 0;  // effects: seconds into the clip
  float gate = 0;   // effects: seconds held before the release
  Curve freq;       // log2 Hz; empty takes the note's pitch (noise without it is white)
  float ratio = 1;  // instruments: multiplies the note's pitch
  Curve bend;       // semitones added to the pitch
  float duty = 0.5f;
  float vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
  float attack = 0.002f, decay = 0, sustain = 1, release = 0.02f;
  float gain = 1, pan = 0;
  FilterType filter = FilterType::None;
  Curve cutoff;  // log2 Hz
  float q = 0.7071f;
  float drive = 0;
  uint32_t seed = 1;  // of its noise: from the file, else from the layer's place
};

struct Instrument {
  std::string name;
  std::vector<Layer> layers;
  float gain = 1, pan = 0;
  float pitch = 0;  // Hz of an 'x' hit; 0 when unset
};

// One sounding pitch with times in seconds; a chord becomes several notes. The instrument is an
// index into SoundDescription::instruments.
struct Note {
  float time, gate;
  float hz;  // 0 for a hit of an instrument without a pitch (its layers carry their own)
  float velocity;
  int instrument;
};

}  // namespace

// Read fills either layers, or instruments and notes, and leaves the other form empty. Render goes
// through both lists without asking which form it has.
struct SoundDescription {
  double length = 0;
  bool loop = false;
  float level = -3;  // dBFS peak
  std::vector<Layer> layers;  // an effect
  std::vector<Instrument> instruments;  // a sequence
  std::vector<Note> notes;
};

namespace {

// Carries a finished message from any depth of the parser to Synth::Parse, which catches it.
struct Failure {
  std::string message;
};

// Builds paths for messages, such as "layers[0].freq" together with Index. The root's path is
// empty and adds no leading dot.
std::string Join(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}
std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

std::string Fmt(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Each reader checks a value before converting it and throws at the first problem, so what it
// returns can be used without another check. The path arguments serve only the messages.
class Parser {
 public:
  explicit Parser(std::string_view name) : name_(name) {}

  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    throw Failure{name_ + ", field '" + field + "': " + what};
  }

  // Refusing unknown keys keeps a misspelt optional field from silently taking its default.
  void Known(const json& obj, const std::string& path, std::initializer_list<std::string_view> keys) const {
    for (const auto& [key, value] : obj.items())
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) Fail(Join(path, key), "unknown field");
  }

  const json& Object(const json& v, const std::string& path) const {
    if (!v.is_object()) Fail(path, "must be an object");
    return v;
  }

  // Both bounds are allowed values.
  double Number(const json& v, const std::string& path, double lo, double hi) const {
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi)
      Fail(path, "must be a number from " + Fmt(lo) + " to " + Fmt(hi));
    return v.get<double>();
  }

  // A missing key returns the fallback without a range check; an instrument's pitch uses this to
  // be 0 (unset) although its range starts at 1. A fallback of nullopt makes the field required.
  double Number(const json& obj, const std::string& path, std::string_view key, double lo, double hi,
                std::optional<double> fallback) const {
    const auto it = obj.find(key);
    if (it == obj.end()) {
      if (!fallback) Fail(Join(path, key), "is required");
      return *fallback;
    }
    return Number(*it, Join(path, key), lo, hi);
  }

  bool Bool(const json& obj, std::string_view key, bool fallback) const {
    const auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_boolean()) Fail(std::string(key), "must be true or false");
    return it->get<bool>();
  }

  // A number, or [[time, value], ...] with times rising from 0. `toLog` stores log2 of Hz values.
  Curve ReadCurve(const json& v, const std::string& path, double lo, double hi, bool toLog) const {
    Curve c;
    // With toLog the lower bound must be above 0; the callers pass 1 and 10 Hz. 440 Hz is stored
    // as about 8.78.
    const auto store = [&](double value) { return static_cast<float>(toLog ? std::log2(value) : value); };
    if (v.is_number()) {
      // A plain number becomes a single point, whose value At returns for every time.
      c.points.push_back({0.0f, store(Number(v, path, lo, hi))});
      return c;
    }
    if (!v.is_array() || v.empty()) Fail(path, "must be a number or a list of [time, value] points");
    double last = 0;
    for (size_t i = 0; i < v.size(); ++i) {
      const json& p = v[i];
      const std::string at = Index(path, i);
      if (!p.is_array() || p.size() != 2) Fail(at, "must be a [time, value] point");
      const double t = Number(p[0], at + "[0]", 0, kMaxSeconds);
      // Equal times are allowed; they make a jump in the curve.
      if (i > 0 && t < last) Fail(at, "its time comes before the previous point's");
      last = t;
      c.points.push_back({static_cast<float>(t), store(Number(p[1], at + "[1]", lo, hi))});
    }
    return c;
  }

  // The allowed keys depend on the owner. An instrument's layer gets its timing from the notes, so
  // it has `ratio` where an effect's layer has `start` and `length`.
  Layer ReadLayer(const json& v, const std::string& path, bool inInstrument, size_t place) const {
    Object(v, path);
    if (inInstrument)
      Known(v, path, {"wave", "freq", "ratio", "bend", "duty", "vibrato", "envelope", "gain", "pan", "filter",
                      "drive", "seed"});
    else
      Known(v, path, {"wave", "start", "length", "freq", "bend", "duty", "vibrato", "envelope", "gain", "pan",
                      "filter", "drive", "seed"});
    Layer l;
    const auto wave = v.find("wave");
    if (wave == v.end()) Fail(Join(path, "wave"), "is required");
    static const std::map<std::string, Wave, std::less<>> waves = {
        {"sine", Wave::Sine}, {"square", Wave::Square}, {"saw", Wave::Saw},
        {"triangle", Wave::Triangle}, {"noise", Wave::Noise}};
    // A value that is not a string takes the same way out as an unknown name, without
    // get<std::string>() being tried on it.
    const auto w = wave->is_string() ? waves.find(wave->get<std::string>()) : waves.end();
    if (w == waves.end()) Fail(Join(path, "wave"), "must be one of sine, square, saw, triangle, noise");
    l.wave = w->second;

    if (!inInstrument) {
      l.start = static_cast<float>(Number(v, path, "start", 0, kMaxSeconds, 0.0));
      l.gate = static_cast<float>(Number(v, path, "length", 0, kMaxSeconds, std::nullopt));
    }
    // Inside an instrument a missing freq means the note's pitch, and for noise it means white
    // noise. For other waves of an effect there is nothing to take a pitch from.
    if (const auto f = v.find("freq"); f != v.end()) l.freq = ReadCurve(*f, Join(path, "freq"), 1, 20000, true);
    else if (!inInstrument && l.wave != Wave::Noise) Fail(Join(path, "freq"), "is required");
    if (inInstrument) l.ratio = static_cast<float>(Number(v, path, "ratio", 0.01, 100, 1.0));
    if (const auto b = v.find("bend"); b != v.end()) l.bend = ReadCurve(*b, Join(path, "bend"), -96, 96, false);
    l.duty = static_cast<float>(Number(v, path, "duty", 0.01, 0.99, 0.5));
    if (const auto vib = v.find("vibrato"); vib != v.end()) {
      const std::string at = Join(path, "vibrato");
      Known(Object(*vib, at), at, {"rate", "depth"});
      l.vibratoRate = static_cast<float>(Number(*vib, at, "rate", 0, 50, std::nullopt));
      l.vibratoDepth = static_cast<float>(Number(*vib, at, "depth", 0, 12, std::nullopt));
    }
    if (const auto env = v.find("envelope"); env != v.end()) {
      const std::string at = Join(path, "envelope");
      Known(Object(*env, at), at, {"attack", "decay", "sustain", "release"});
      // Parts left out keep the defaults of Layer, so an envelope that names only decay still has
      // its short attack and release.
      l.attack = static_cast<float>(Number(*env, at, "attack", 0, 30, l.attack));
      l.decay = static_cast<float>(Number(*env, at, "decay", 0, 30, l.decay));
      l.sustain = static_cast<float>(Number(*env, at, "sustain", 0, 1, l.sustain));
      l.release = static_cast<float>(Number(*env, at, "release", 0, 30, l.release));
    }
    l.gain = static_cast<float>(Number(v, path, "gain", 0, 16, 1.0));
    l.pan = static_cast<float>(Number(v, path, "pan", -1, 1, 0.0));
    if (const auto f = v.find("filter"); f != v.end()) {
      const std::string at = Join(path, "filter");
      Known(Object(*f, at), at, {"type", "cutoff", "q"});
      static const std::map<std::string, FilterType, std::less<>> types = {
          {"lowpass", FilterType::Lowpass}, {"highpass", FilterType::Highpass}, {"bandpass", FilterType::Bandpass}};
      const auto type = f->find("type");
      const auto t = type != f->end() && type->is_string() ? types.find(type->get<std::string>()) : types.end();
      if (t == types.end()) Fail(Join(at, "type"), "must be one of lowpass, highpass, bandpass");
      l.filter = t->second;
      const auto cutoff = f->find("cutoff");
      if (cutoff == f->end()) Fail(Join(at, "cutoff"), "is required");
      l.cutoff = ReadCurve(*cutoff, Join(at, "cutoff"), 10, 20000, true);
      l.q = static_cast<float>(Number(*f, at, "q", 0.1, 30, 0.7071));
    }
    l.drive = static_cast<float>(Number(v, path, "drive", 0, 50, 0.0));
    if (const auto s = v.find("seed"); s != v.end()) {
      // Zero is out of range: in an effect it would sound the same as 1, because RenderVoice
      // replaces a zero seed.
      if (!s->is_number_integer() || s->get<int64_t>() < 1 || s->get<int64_t>() > 0xFFFFFFFFll)
        Fail(Join(path, "seed"), "must be a whole number from 1 to 4294967295");
      l.seed = static_cast<uint32_t>(s->get<int64_t>());
    } else {
      // Depends on the layer's place alone, so a file sounds the same on every run while its noise
      // layers differ. Adding 1 keeps the first place from giving a zero seed.
      l.seed = static_cast<uint32_t>(0x9E3779B9u * (place + 1));
    }
    return l;
  }

  // `salt` offsets the places used for default seeds, so that layers of different instruments do
  // not share their noise.
  std::vector<Layer> ReadLayers(const json& obj, const std::string& path, bool inInstrument, size_t salt) const {
    const auto it = obj.find("layers");
    const std::string at = Join(path, "layers");
    if (it == obj.end()) Fail(at, "is required");
    if (!it->is_array() || it->empty()) Fail(at, "must be a list of at least one layer");
    std::vector<Layer> layers;
    for (size_t i = 0; i < it->size(); ++i) layers.push_back(ReadLayer((*it)[i], Index(at, i), inInstrument, salt + i));
    return layers;
  }

  float Level(const json& root) const { return static_cast<float>(Number(root, "", "level", -60, 0, -3.0)); }

  void ReadEffect(const json& root, SoundDescription& s) const {
    Known(root, "", {"length", "loop", "level", "layers"});
    s.length = Number(root, "", "length", 0.01, kMaxSeconds, std::nullopt);
    s.loop = Bool(root, "loop", false);
    s.level = Level(root);
    s.layers = ReadLayers(root, "", false, 0);
    for (size_t i = 0; i < s.layers.size(); ++i) {
      const Layer& l = s.layers[i];
      const double end = l.start + l.gate + l.release;
      // A looping effect may ring past its end, since the mix wraps the tail to the start; only
      // the layer's start must lie inside. A one-shot must fit whole: start 0.5, length 0.4 and
      // release 0.2 need a clip of 1.1 s. The small margin absorbs rounding.
      if (s.loop ? l.start >= s.length : end > s.length + 1e-6)
        Fail(Index("layers", i), s.loop ? "starts after the clip's end"
                                        : "rings until " + Fmt(end) + " s, past the clip's length of " +
                                              Fmt(s.length) + " s");
    }
  }

  // One step of a track: a note or chord, a hit, a hold or a rest.
  struct Step {
    // midi is filled for Notes only. ReadSequence turns Hit and Notes into notes, and counts the
    // Holds after them into their gate.
    enum Kind { Rest, Hold, Hit, Notes } kind = Rest;
    std::vector<int> midi;
    float velocity = 1;
  };

  // Reads a letter, an optional # or b and one octave digit; anything else gives nullopt. The
  // result can exceed 127 (B#9 is 132), so ReadSequence checks the range after transposing.
  static std::optional<int> NoteNumber(std::string_view n) {
    static constexpr int kPitchClass[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (n.size() < 2 || n[0] < 'A' || n[0] > 'G') return std::nullopt;
    int pc = kPitchClass[n[0] - 'A'];
    size_t i = 1;
    if (n[i] == '#') ++pc, ++i;
    else if (n[i] == 'b') --pc, ++i;
    // The length is compared first, so "C#" without an octave fails before n[i] would be read past
    // its end.
    if (i + 1 != n.size() || n[i] < '0' || n[i] > '9') return std::nullopt;
    // C4 gives 12 * 5 + 0 = 60 and A4 gives 69. An accidental may cross the octave: Cb4 is 59, the
    // same as B3.
    return 12 * (n[i] - '0' + 1) + pc;
  }

  // Splits the text into tokens and makes one step of each, so the number of tokens is the track's
  // length.
  std::vector<Step> ReadTrack(const json& v, const std::string& path) const {
    if (!v.is_string()) Fail(path, "must be a string of steps");
    std::vector<Step> steps;
    const std::string text = v.get<std::string>();
    size_t pos = 0;
    while (true) {
      // A bar sign counts as blank, so it can group steps without adding one.
      pos = text.find_first_not_of(" \t\n|", pos);
      if (pos == std::string::npos) break;
      const size_t end = std::min(text.find_first_of(" \t\n|", pos), text.size());
      std::string_view token(text.data() + pos, end - pos);
      pos = end;
      const std::string where = "step " + std::to_string(steps.size() + 1) + ": '" + std::string(token) + "' ";
      Step step;
      // A trailing apostrophe halves the loudness. The size test leaves a lone apostrophe whole,
      // and it then fails as a note.
      if (token.size() > 1 && token.back() == '\'') {
        step.velocity = 0.5f;
        token.remove_suffix(1);
      }
      if (token == ".") {
        step.kind = Step::Rest;
      } else if (token == "-") {
        // A hold must follow a note, a hit or another hold, so ReadSequence can count each hold
        // into the step it prolongs. A track cannot open with one, so notes do not tie across
        // patterns.
        if (steps.empty() || steps.back().kind == Step::Rest) Fail(path, where + "holds no note");
        step.kind = Step::Hold;
      } else if (token == "x") {
        step.kind = Step::Hit;
      } else {
        step.kind = Step::Notes;
        size_t from = 0;
        // The <= lets a plus at the end produce an empty last piece, so "C4+" fails instead of
        // passing as "C4".
        while (from <= token.size()) {
          const size_t plus = std::min(token.find('+', from), token.size());
          const auto midi = NoteNumber(token.substr(from, plus - from));
          if (!midi) Fail(path, where + "is not a note (like C4, F#3, Bb5), a chord (C4+E4), 'x', '-' or '.'");
          step.midi.push_back(*midi);
          from = plus + 1;
        }
      }
      if (step.velocity != 1 && (step.kind == Step::Rest || step.kind == Step::Hold))
        Fail(path, where + "a rest or a hold has no loudness");
      steps.push_back(std::move(step));
    }
    if (steps.empty()) Fail(path, "has no steps");
    return steps;
  }

  // Reads in the order of dependence: instruments, then patterns whose tracks refer to them, then
  // `order`, which is unrolled into a flat list of timed notes. The patterns themselves are not
  // kept.
  void ReadSequence(const json& root, SoundDescription& s) const {
    Known(root, "", {"tempo", "stepsPerBeat", "loop", "length", "level", "instruments", "patterns", "order"});
    const double tempo = Number(root, "", "tempo", 20, 400, std::nullopt);
    const auto perBeat = root.find("stepsPerBeat");
    int stepsPerBeat = 4;
    if (perBeat != root.end()) {
      if (!perBeat->is_number_integer() || perBeat->get<int>() < 1 || perBeat->get<int>() > 16)
        Fail("stepsPerBeat", "must be a whole number from 1 to 16");
      stepsPerBeat = perBeat->get<int>();
    }
    // At tempo 120 with 4 steps a beat, a step lasts 60 / 120 / 4 = 0.125 s.
    const double stepSeconds = 60.0 / tempo / stepsPerBeat;
    s.loop = Bool(root, "loop", false);
    s.level = Level(root);

    const auto inst = root.find("instruments");
    if (inst == root.end()) Fail("instruments", "is required");
    if (!inst->is_object() || inst->empty()) Fail("instruments", "must name at least one instrument");
    std::map<std::string, int, std::less<>> instrumentIndex;
    for (const auto& [name, v] : inst->items()) {
      const std::string at = Join("instruments", name);
      Object(v, at);
      Known(v, at, {"layers", "gain", "pan", "pitch"});
      Instrument in;
      in.name = name;
      // Instruments lie 1000 places apart: the first starts at 1000, the second at 2000.
      in.layers = ReadLayers(v, at, true, 1000 * (s.instruments.size() + 1));
      in.gain = static_cast<float>(Number(v, at, "gain", 0, 16, 1.0));
      in.pan = static_cast<float>(Number(v, at, "pan", -1, 1, 0.0));
      // The default 0 means no pitch; the check of 'x' steps below and Note::hz depend on that.
      in.pitch = static_cast<float>(Number(v, at, "pitch", 1, 20000, 0.0));
      instrumentIndex[name] = static_cast<int>(s.instruments.size());
      s.instruments.push_back(std::move(in));
    }

    struct Track {
      int instrument;
      std::vector<Step> steps;
    };
    struct Pattern {
      std::vector<Track> tracks;
      size_t steps = 0;
    };
    const auto pats = root.find("patterns");
    if (pats == root.end()) Fail("patterns", "is required");
    if (!pats->is_object() || pats->empty()) Fail("patterns", "must name at least one pattern");
    std::map<std::string, Pattern, std::less<>> patterns;
    for (const auto& [name, v] : pats->items()) {
      const std::string at = Join("patterns", name);
      if (!v.is_object() || v.empty()) Fail(at, "must map instruments to their steps");
      Pattern p;
      for (const auto& [track, steps] : v.items()) {
        const std::string trackAt = Join(at, track);
        const auto in = instrumentIndex.find(track);
        if (in == instrumentIndex.end()) Fail(trackAt, "no instrument of that name");
        Track t{in->second, ReadTrack(steps, trackAt)};
        // The tracks of a pattern must be equally long because they advance the song together.
        // Zero marks the first track, which works because ReadTrack never returns an empty list.
        if (p.steps != 0 && t.steps.size() != p.steps)
          Fail(trackAt, "has " + std::to_string(t.steps.size()) + " steps where the pattern's other tracks have " +
                            std::to_string(p.steps));
        p.steps = t.steps.size();
        const Instrument& instrument = s.instruments[t.instrument];
        // Without an instrument pitch a hit has hz 0, so each layer must bring its own freq or be
        // noise. An oscillator fed 0 Hz would never move.
        const bool ownPitch = std::all_of(instrument.layers.begin(), instrument.layers.end(), [](const Layer& l) {
          return l.wave == Wave::Noise || !l.freq.empty();
        });
        for (size_t i = 0; i < t.steps.size(); ++i) {
          if (t.steps[i].kind == Step::Hit && instrument.pitch == 0 && !ownPitch)
            Fail(trackAt, "step " + std::to_string(i + 1) + ": 'x' needs instruments." + instrument.name +
                              ".pitch, or a freq on each of its layers");
        }
        p.tracks.push_back(std::move(t));
      }
      patterns[name] = std::move(p);
    }

    const auto order = root.find("order");
    if (order == root.end()) Fail("order", "is required");
    if (!order->is_array() || order->empty()) Fail("order", "must list at least one entry");
    size_t position = 0;  // in steps
    double ringsUntil = 0;
    for (size_t e = 0; e < order->size(); ++e) {
      const std::string at = Index("order", e);
      const json& entry = (*order)[e];
      // An entry is one pattern or a list of patterns sounding together; both become a list of
      // parts here, so the code below handles one form.
      std::vector<std::pair<const json*, std::string>> parts;
      if (entry.is_array()) {
        if (entry.empty()) Fail(at, "must name at least one pattern");
        for (size_t i = 0; i < entry.size(); ++i) parts.push_back({&entry[i], Index(at, i)});
      } else {
        parts.push_back({&entry, at});
      }
      size_t entrySteps = 0;
      for (const auto& [part, partAt] : parts) {
        std::string name;
        int transpose = 0;
        if (part->is_string()) {
          name = part->get<std::string>();
        } else if (part->is_object()) {
          Known(*part, partAt, {"pattern", "transpose"});
          const auto pn = part->find("pattern");
          if (pn == part->end() || !pn->is_string()) Fail(Join(partAt, "pattern"), "must name a pattern");
          name = pn->get<std::string>();
          const auto tr = part->find("transpose");
          if (tr != part->end()) {
            if (!tr->is_number_integer() || std::abs(tr->get<int>()) > 48)
              Fail(Join(partAt, "transpose"), "must be a whole number of semitones from -48 to 48");
            transpose = tr->get<int>();
          }
        } else {
          Fail(partAt, "must be a pattern name, {\"pattern\", \"transpose\"} or a list of those");
        }
        const auto p = patterns.find(name);
        if (p == patterns.end()) Fail(partAt, "no pattern '" + name + "'");
        // Patterns played together must match in length, since the position moves on once for the
        // whole entry.
        if (entrySteps != 0 && p->second.steps != entrySteps)
          Fail(partAt, "pattern '" + name + "' has " + std::to_string(p->second.steps) +
                           " steps where the entry's other patterns have " + std::to_string(entrySteps));
        entrySteps = p->second.steps;
        for (const Track& t : p->second.tracks) {
          const Instrument& in = s.instruments[t.instrument];
          float maxRelease = 0;
          for (const Layer& l : in.layers) maxRelease = std::max(maxRelease, l.release);
          for (size_t i = 0; i < t.steps.size(); ++i) {
            const Step& step = t.steps[i];
            if (step.kind != Step::Hit && step.kind != Step::Notes) continue;
            // Counts the step itself and the holds after it: "C4 - - ." gives 3, a gate of 0.375 s
            // with steps of 0.125 s.
            size_t held = 1;
            while (i + held < t.steps.size() && t.steps[i + held].kind == Step::Hold) ++held;
            // Computed from the step count each time, not added up, so rounding errors do not grow
            // through a long piece.
            const auto time = static_cast<float>((position + i) * stepSeconds);
            const auto gate = static_cast<float>(held * stepSeconds);
            // The layer with the longest release decides how long a note rings. The largest value
            // sets or checks the clip's length below.
            ringsUntil = std::max(ringsUntil, static_cast<double>(time) + gate + maxRelease);
            if (step.kind == Step::Hit) {
              // A hit keeps its instrument's pitch; transpose moves only written notes.
              s.notes.push_back({time, gate, in.pitch, step.velocity, t.instrument});
              continue;
            }
            for (int midi : step.midi) {
              const int m = midi + transpose;
              if (m < 0 || m > 127) Fail(partAt, "transposes a note of pattern '" + name + "' out of range");
              // Equal temperament around A4 = 69 = 440 Hz: C4 is 60, so 440 * 2^(-9/12), about
              // 261.6 Hz.
              const auto hz = static_cast<float>(440.0 * std::exp2((m - 69) / 12.0));
              s.notes.push_back({time, gate, hz, step.velocity, t.instrument});
            }
          }
        }
      }
      position += entrySteps;
      // Tested after each entry, so an order that runs on and on fails before its notes pile up.
      if (position * stepSeconds > kMaxSeconds)
        Fail("order", "the clip would last more than " + Fmt(kMaxSeconds) + " s");
    }
    const double stepsLength = position * stepSeconds;
    if (s.loop) {
      if (root.contains("length")) Fail("length", "a looping sequence lasts as long as its steps");
      s.length = stepsLength;
    } else {
      // Without a length the clip lasts to the end of its steps or of its last release, whichever
      // is later. A given length may add silence but may not cut a release off.
      s.length = Number(root, "", "length", 0.01, kMaxSeconds, std::max(stepsLength, ringsUntil));
      if (ringsUntil > s.length + 1e-6)
        Fail("length", "the notes ring until " + Fmt(ringsUntil) + " s, past the clip's length of " +
                           Fmt(s.length) + " s");
    }
  }

  std::shared_ptr<SoundDescription> Read(std::string_view text) const {
    json root;
    try {
      root = json::parse(text);
    } catch (const json::parse_error& e) {
      // Converted to Failure so that Parse reports broken JSON in the same way as a wrong field.
      throw Failure{name_ + ": not valid JSON: " + e.what()};
    }
    if (!root.is_object()) throw Failure{name_ + ": must be a JSON object"};
    auto s = std::make_shared<SoundDescription>();
    const bool effect = root.contains("layers"), sequence = root.contains("patterns");
    // Equal when both keys are present or both are missing; either way the kind of sound is
    // undecided.
    if (effect == sequence) throw Failure{name_ + ": needs either 'layers' (an effect) or 'patterns' (a sequence)"};
    if (effect) ReadEffect(root, *s);
    else ReadSequence(root, *s);
    return s;
  }

 private:
  std::string name_;
};

// --- Rendering ---------------------------------------------------------------------------------------

constexpr size_t kBlock = 32;  // samples between updates of pitch, envelope and filter

// Interpolates in a table of one cycle. The extra entry repeats the start, so table[i + 1] exists
// for the last step, i = 1023. A phase of 1 would read past the table, so callers must wrap it
// first.
float Sine(float phase) {  // phase in [0, 1)
  static const auto table = [] {
    std::array<float, 1025> t{};
    for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / 1024.0));
    return t;
  }();
  const float x = phase * 1024.0f;
  const auto i = static_cast<size_t>(x);
  const float f = x - static_cast<float>(i);
  return table[i] + (table[i + 1] - table[i]) * f;
}

// Smooths the step of a naive saw or square at its discontinuity, which keeps high notes from aliasing.
float PolyBlep(float t, float dt) {
  // Just after the step the correction climbs from -1 to 0, and just before it from 0 to 1. A jump
  // from -1 to 1 therefore passes through 0 over two samples' width. dt must stay below one half,
  // or the two zones would overlap.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

// 1 at x = 0 falling to exactly 0 at x = 1, fast at first like a natural decay.
float Fall(float x) {
  constexpr float k = 5.0f;
  // Subtracting the value at the end and rescaling makes the curve meet 0 without a last small
  // step. Halfway, at x = 0.5, about 0.076 is left.
  static const float floor = std::exp(-k);
  if (x >= 1.0f) return 0.0f;
  return (std::exp(-k * x) - floor) / (1.0f - floor);
}

// Level of a note at t seconds, with the key released at `gate`. The release starts from the level
// reached by then, so a note cut short does not jump: with attack 0.1 and gate 0.05 it falls from
// 0.5.
float Envelope(const Layer& l, float t, float gate) {
  const auto held = [&](float u) {
    // With a zero attack or decay its test is false, which also keeps the division by zero from
    // running.
    if (u < l.attack) return u / l.attack;
    u -= l.attack;
    if (u < l.decay) return l.sustain + (1.0f - l.sustain) * Fall(u / l.decay);
    return l.sustain;
  };
  if (t < gate) return held(t);
  if (l.release <= 0) return 0.0f;
  return held(gate) * Fall((t - gate) / l.release);
}

// Both channels have one entry per frame of the clip. `wrap` is set for looping clips and lets
// AddVoice continue a tail at the start.
struct Mix {
  std::vector<float> left, right;
  bool wrap = false;
};

// Oscillator, noise and filter state of one voice across its blocks.
struct VoiceState {
  float phase = 0;
  float held = 0;  // the current value of sample-and-hold noise
  uint32_t rng = 1;
  // The filter's memory. It carries over from block to block; resetting it would click at each
  // block edge.
  float ic1 = 0, ic2 = 0;

  float Random() {  // xorshift32, uniform in [-1, 1)
    // A state of zero would stay zero for ever, so RenderVoice never starts from one.
    rng ^= rng << 13;
    rng ^= rng >> 17;
    rng ^= rng << 5;
    return static_cast<float>(rng) * (2.0f / 4294967296.0f) - 1.0f;
  }
};

// Fixed for one block apart from the envelope, which moves by envStep a sample. For white noise dt
// stays 0.
struct BlockParams {
  float dt;                // phase step per sample
  float duty;
  bool heldNoise;
  float a1, a2, a3, k;     // filter coefficients
  float envelope, envStep;
};

// One block of one voice into out[0, n). Specialised per wave and filter: this loop is where rendering
// spends its time.
template <Wave W, FilterType F>
void FillBlock(VoiceState& st, const BlockParams& p, float* out, size_t n) {
  // The loop works on local copies and stores them back at the end, so the next block goes on
  // where this one stopped. The envelope is not stored; RenderVoice sets it for each block.
  float phase = st.phase, ic1 = st.ic1, ic2 = st.ic2, env = p.envelope;
  const float dt = p.dt;
  for (size_t i = 0; i < n; ++i) {
    float x;
    if constexpr (W == Wave::Sine) {
      x = Sine(phase);
    } else if constexpr (W == Wave::Square) {
      x = (phase < p.duty ? 1.0f : -1.0f) + PolyBlep(phase, dt);
      // The falling edge lies at phase == duty. Shifting the phase puts that edge at 0, where the
      // same correction applies with its sign turned.
      float shifted = phase + 1.0f - p.duty;
      if (shifted >= 1.0f) shifted -= 1.0f;
      x -= PolyBlep(shifted, dt);
    } else if constexpr (W == Wave::Saw) {
      // The saw drops from 1 to -1 at the wrap, so the correction is subtracted here and added for
      // the square's rising edge.
      x = 2.0f * phase - 1.0f - PolyBlep(phase, dt);
    } else if constexpr (W == Wave::Triangle) {
      // Runs from -1 at phase 0 to 1 at phase 0.5 and back. It has corners but no jump, so it
      // takes no correction.
      x = 1.0f - 4.0f * std::fabs(phase - 0.5f);
    } else {
      // Held noise keeps its value until the phase wraps, so its freq sets how many new values
      // come per second. White noise draws one for each sample.
      x = p.heldNoise ? st.held : st.Random();
    }
    phase += dt;
    // One subtraction is enough because dt is at most 0.49.
    if (phase >= 1.0f) {
      phase -= 1.0f;
      if constexpr (W == Wave::Noise) st.held = st.Random();
    }
    if constexpr (F != FilterType::None) {  // a state-variable filter that stays stable while it sweeps
      // v2 is the lowpass output and v1 the bandpass; the highpass is what remains of the input
      // after both are taken out. ic1 and ic2 are updated whichever output is used.
      const float v3 = x - ic2;
      const float v1 = p.a1 * ic1 + p.a2 * v3;
      const float v2 = ic2 + p.a2 * ic1 + p.a3 * v3;
      ic1 = 2.0f * v1 - ic1;
      ic2 = 2.0f * v2 - ic2;
      if constexpr (F == FilterType::Lowpass) x = v2;
      else if constexpr (F == FilterType::Bandpass) x = v1;
      else x = x - p.k * v1 - v2;
    }
    out[i] = x * env;
    env += p.envStep;
  }
  st.phase = phase;
  st.ic1 = ic1;
  st.ic2 = ic2;
}

using FillFn = void (*)(VoiceState&, const BlockParams&, float*, size_t);

template <Wave W>
constexpr std::array<FillFn, 4> FillsFor() {
  // In the order of FilterType, because RenderVoice uses the enum's value as the index.
  return {&FillBlock<W, FilterType::None>, &FillBlock<W, FilterType::Lowpass>, &FillBlock<W, FilterType::Highpass>,
          &FillBlock<W, FilterType::Bandpass>};
}

// In the order of Wave. Choosing the function once per voice keeps the tests of wave and filter
// out of the sample loop.
constexpr std::array<std::array<FillFn, 4>, 5> kFills = {FillsFor<Wave::Sine>(), FillsFor<Wave::Square>(),
                                                         FillsFor<Wave::Saw>(), FillsFor<Wave::Triangle>(),
                                                         FillsFor<Wave::Noise>()};

// The samples of one layer sounding one note, before panning and loudness: `gate` seconds held at `hz`
// (the note's pitch; 0 when none), then the release. At most `limit` samples.
std::vector<float> RenderVoice(const Layer& l, float gate, float hz, uint32_t seed, size_t limit) {
  // A percussive envelope is silent once its decay is over, whatever the gate.
  float audible = gate + l.release;
  // With gate 2, attack 0.01, decay 0.2 and release 0.05 this gives 0.26 s instead of 2.05 s.
  if (l.sustain == 0) audible = std::min(audible, std::min(gate, l.attack + l.decay) + l.release);
  const size_t count = std::min(limit, static_cast<size_t>(std::ceil(audible * kRate)));
  std::vector<float> voice(count);
  VoiceState st;
  st.rng = seed ? seed : 1u;
  // Held noise needs a value before its phase wraps for the first time.
  st.held = st.Random();
  const FillFn fill = kFills[static_cast<size_t>(l.wave)][static_cast<size_t>(l.filter)];
  // White noise has no pitch to follow, so the pitch step is skipped for it.
  const bool pitched = l.wave != Wave::Noise || !l.freq.empty();
  BlockParams p{};
  p.duty = l.duty;
  p.heldNoise = l.wave == Wave::Noise && !l.freq.empty();
  p.envelope = Envelope(l, 0, gate);
  for (size_t b = 0; b < count; b += kBlock) {
    const size_t n = std::min(kBlock, count - b);
    const float t = static_cast<float>(b) / kRate;
    // The envelope is worked out at block edges and runs straight between them. Each block starts
    // at the exact value the last one aimed for, so rounding in the steps does not build up.
    const float next = Envelope(l, static_cast<float>(b + n) / kRate, gate);
    p.envStep = (next - p.envelope) / static_cast<float>(n);
    if (pitched) {
      // A layer's own freq wins over the note's pitch. The curve is interpolated as log2, so
      // halfway between 100 and 400 Hz it gives 200 Hz, not 250.
      float f = l.freq.empty() ? hz * l.ratio : std::exp2(l.freq.At(t));
      float semitones = l.bend.empty() ? 0.0f : l.bend.At(t);
      // Vibrato adds to the bend in semitones, so its depth is the same musical interval at any
      // pitch.
      if (l.vibratoDepth > 0) semitones += l.vibratoDepth * Sine(std::fmod(l.vibratoRate * t, 1.0f));
      if (semitones != 0) f *= std::exp2(semitones / 12.0f);
      // Staying under half a cycle a sample is what PolyBlep and the single phase subtraction in
      // FillBlock rely on.
      p.dt = std::min(f / kRate, 0.49f);
    }
    if (l.filter != FilterType::None) {
      // Kept below half the sample rate, where the tangent in the next step would grow without
      // limit.
      const float fc = std::min(std::exp2(l.cutoff.At(t)), 0.45f * kRate);
      const float g = std::tan(kPi * fc / kRate);
      p.k = 1.0f / l.q;
      p.a1 = 1.0f / (1.0f + g * (g + p.k));
      p.a2 = g * p.a1;
      p.a3 = g * p.a2;
    }
    fill(st, p, voice.data() + b, n);
    p.envelope = next;
  }
  if (l.drive > 0) {
    // Dividing by tanh(drive) keeps an input of 1 at 1, so drive changes the shape and not the
    // ceiling: drive 2 lifts 0.5 to about 0.79. It follows the envelope, so loud parts are
    // squashed more than quiet ones.
    const float norm = 1.0f / std::tanh(l.drive);
    for (float& x : voice) x = std::tanh(l.drive * x) * norm;
  }
  return voice;
}

// Adds a voice into the mix at `start` seconds, panned (-1 left .. 1 right, equal power) and scaled.
void AddVoice(const std::vector<float>& voice, double start, float pan, float gain, Mix& mix) {
  const size_t total = mix.left.size();
  const auto first = static_cast<size_t>(std::llround(start * kRate));
  size_t count = voice.size();
  if (!mix.wrap) {
    // A voice that starts at or past the end is dropped. This also keeps the unsigned subtraction
    // below from wrapping.
    if (first >= total) return;
    count = std::min(count, total - first);
  }
  // The caller adds the pans of layer and instrument, and the sum can leave the range.
  pan = std::clamp(pan, -1.0f, 1.0f);
  // The squares of the two gains add up to the square of `gain` at every pan. In the centre each
  // side gets about 0.707 of it; at -1 the right side gets nothing.
  const float gainL = std::cos((pan + 1.0f) * kPi / 4.0f) * gain;
  const float gainR = std::sin((pan + 1.0f) * kPi / 4.0f) * gain;
  size_t at = mix.wrap ? first % total : first;
  // Adds in runs that stop at the end of the mix. In a loop of 100 frames a voice of 25 starting
  // at 90 adds 10 there and 15 from frame 0.
  for (size_t done = 0; done < count;) {
    const size_t n = std::min(count - done, total - at);
    float* left = mix.left.data() + at;
    float* right = mix.right.data() + at;
    const float* x = voice.data() + done;
    for (size_t i = 0; i < n; ++i) {
      left[i] += x[i] * gainL;
      right[i] += x[i] * gainR;
    }
    done += n;
    at = 0;  // only a looping mix gets here with samples left
  }
}

}  // namespace

// On success the message is empty; on a failure the sound is null and the message names the file
// and, where there is one, the field.
Synth::ParseResult Synth::Parse(std::string_view jsonText, std::string_view name) {
  try {
    return {Parser(name).Read(jsonText), {}};
  } catch (const Failure& f) {
    return {nullptr, f.message};
  }
}

double Synth::Length(const SoundDescription& sound) { return sound.length; }
bool Synth::Loops(const SoundDescription& sound) { return sound.loop; }

PcmClip Synth::Render(const SoundDescription& s) {
  Mix mix;
  const auto frames = static_cast<size_t>(std::llround(s.length * kRate));
  mix.left.assign(frames, 0.0f);
  mix.right.assign(frames, 0.0f);
  mix.wrap = s.loop;
  // A looping mix folds a tail longer than the loop onto itself, so no voice needs to be longer.
  const size_t limit = s.loop ? frames : std::numeric_limits<size_t>::max();
  // An effect has no notes, so hz is 0: its layers have their own freq or are white noise.
  for (const Layer& l : s.layers) AddVoice(RenderVoice(l, l.gate, 0, l.seed, limit), l.start, l.pan, l.gain, mix);

  // Music repeats itself: a layer playing the same pitch for the same time sounds the same every time,
  // so it is rendered once and added at every place. Noise cycles through a few seeds so that repeated
  // drum hits do not sound pasted.
  constexpr uint32_t kNoiseVariants = 4;
  // Layers compare by address, which holds because the description does not change during Render.
  // gate and hz must match exactly; equal steps come from the same arithmetic and do.
  struct Key {
    const Layer* layer;
    float gate, hz;
    uint32_t variant;
    auto operator<=>(const Key&) const = default;
  };
  std::map<Key, std::vector<float>> voices;
  uint32_t hits = 0;
  for (const Note& note : s.notes) {
    const Instrument& in = s.instruments[note.instrument];
    // Counts every note, chord members and pitched notes included, so a drum's variants depend on
    // what plays between its hits.
    ++hits;
    for (const Layer& l : in.layers) {
      const uint32_t variant = l.wave == Wave::Noise ? hits % kNoiseVariants : 0;
      // Inserts an empty voice only for a new key; `added` tells whether it still has to be
      // rendered.
      auto [it, added] = voices.try_emplace(Key{&l, note.gate, note.hz, variant});
      if (added) it->second = RenderVoice(l, note.gate, note.hz, l.seed ^ ((variant + 1) * 2654435761u), limit);
      // The stored voice carries no gain, pan or velocity. They are applied here, so a soft and a
      // loud hit can share one rendering.
      AddVoice(it->second, note.time, l.pan + in.pan, l.gain * in.gain * note.velocity, mix);
    }
  }

  // One peak for both channels, so scaling keeps the stereo balance.
  float peak = 0;
  for (size_t i = 0; i < frames; ++i) {
    const float l = std::fabs(mix.left[i]), r = std::fabs(mix.right[i]);
    peak = l > peak ? l : peak;
    peak = r > peak ? r : peak;
  }
  PcmClip clip;
  clip.loop = s.loop;
  clip.samples.resize(frames * PcmClip::kChannels);
  // Gains therefore set only the balance within the clip; `level` alone decides its peak. A level
  // of -3 puts the peak at about 0.708 * 32767 = 23197. A silent mix gets scale 0 instead of a
  // division by zero.
  const float scale = peak > 0 ? std::pow(10.0f, s.level / 20.0f) * 32767.0f / peak : 0.0f;
  const auto toPcm = [scale](float x) {
    float v = x * scale + std::copysign(0.5f, x);  // rounds half away from zero
    // At level 0 the added half pushes the peak past 32767, so the limits are applied before the
    // cast.
    v = v < -32767.0f ? -32767.0f : v;
    v = v > 32767.0f ? 32767.0f : v;
    return static_cast<int16_t>(v);
  };
  for (size_t i = 0; i < frames; ++i) {
    // Left and right samples alternate, the order EncodeWav writes out unchanged.
    clip.samples[2 * i] = toPcm(mix.left[i]);
    clip.samples[2 * i + 1] = toPcm(mix.right[i]);
  }
  return clip;
}

// Both figures are relative to 32768, so a peak of 16384 reads about -6.02 dB. The RMS runs over
// the samples of both channels together.
PcmLevels MeasureLevels(const PcmClip& clip) {
  PcmLevels levels;
  if (clip.samples.empty()) return levels;
  int peak = 0;
  double power = 0;
  for (int16_t s : clip.samples) {
    // Widened to int first, because -32768 has no positive counterpart in 16 bits.
    peak = std::max(peak, std::abs(static_cast<int>(s)));
    power += static_cast<double>(s) * s;
  }
  // Silence has no logarithm and reads -999.
  const auto db = [](double ratio) { return ratio > 0 ? 20.0 * std::log10(ratio) : -999.0; };
  levels.peakDb = db(peak / 32768.0);
  levels.rmsDb = db(std::sqrt(power / static_cast<double>(clip.samples.size())) / 32768.0);
  return levels;
}

std::string EncodeWav(const PcmClip& clip) {
  std::string out;
  const auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const auto u16 = [&out](uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
  };
  const auto bytes = static_cast<uint32_t>(clip.samples.size() * sizeof(int16_t));
  out.reserve(44 + bytes);
  out += "RIFF";
  // Counts what follows this field: the remaining 36 bytes of the 44-byte header, then the
  // samples.
  u32(36 + bytes);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(PcmClip::kChannels);
  u32(PcmClip::kSampleRate);
  // Bytes per second, followed by bytes per frame; the factor 2 is the size of a 16-bit sample.
  u32(PcmClip::kSampleRate * PcmClip::kChannels * 2);
  u16(PcmClip::kChannels * 2);
  u16(16);
  out += "data";
  u32(bytes);
  const size_t header = out.size();
  // Sized once and filled through a pointer, which spares a growth check for each byte.
  out.resize(header + bytes);
  char* data = out.data() + header;
  for (int16_t s : clip.samples) {  // little-endian whatever the machine
    const auto v = static_cast<uint16_t>(s);
    *data++ = static_cast<char>(v & 0xFF);
    *data++ = static_cast<char>(v >> 8);
  }
  return out;
}

}  // namespace engine
