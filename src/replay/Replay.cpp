/*
 * Writes a recorded run as lines of text, reads such text back with strict checks, and computes
 * the version string of the game data. Encode and Decode share a fixed line order, so a field
 * added or moved in one must change in the other. Input frames travel as gaps from the entry
 * before; Reader splits a line into words, turns the gaps back into frames and words the error for
 * the first failure. Decode builds a separate Replay and hands it over once the whole text has
 * passed.
 */
#include "replay/Replay.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "platform/store/Md5.h"
#include "platform/store/Resources.h"

namespace Kelvaran {
namespace {

// Doubles as the key of the first line, whose single value is the format number.
constexpr std::string_view kMagic = "zorblast-replay";

// Strikes at frames 120 left, 135 right and 135 left become "strikes 120l 15r 0l". The frames must
// not descend: the subtraction is unsigned, so going from 10 to 5 would wrap to a huge gap.
void AppendStrikes(std::string& out, const std::vector<Replay::Strike>& strikes) {
  out.append("strikes");
  uint32_t previous = 0;
  for (const Replay::Strike& s : strikes) {
    out.push_back(' ');
    out.append(std::to_string(s.frame - previous));
    out.push_back(s.left ? 'l' : 'r');
    previous = s.frame;
  }
  out.push_back('\n');
}

// No steps at frame 100 and three at 103 become "steps 100x0 3x3". StepList refuses a repeated
// frame and a count of 1, so the list must hold neither.
void AppendSteps(std::string& out, const std::vector<Replay::Steps>& steps) {
  out.append("steps");
  uint32_t previous = 0;
  for (const Replay::Steps& s : steps) {
    out.push_back(' ');
    out.append(std::to_string(s.frame - previous)).push_back('x');
    out.append(std::to_string(s.steps));
    previous = s.frame;
  }
  out.push_back('\n');
}

// An empty list still writes its key, because Decode expects the line to be there.
void AppendFrames(std::string& out, std::string_view key, const std::vector<uint32_t>& frames) {
  out.append(key);
  uint32_t previous = 0;
  for (uint32_t f : frames) {
    out.push_back(' ');
    out.append(std::to_string(f - previous));
    previous = f;
  }
  out.push_back('\n');
}

// Reads the file a line at a time, each line a key and its numbers.
class Reader {
 public:
  // Text and error are held by view and reference, and the words are views into the text, so both
  // must outlive the reader.
  Reader(std::string_view text, std::string& error) : text_(text), error_(error) {}

  // The next line, which must start with key; the rest goes to words.
  bool Line(std::string_view key) {
    // Set before anything can fail, so that the error names the field that was expected here.
    key_ = key;
    words_.clear();
    if (pos_ >= text_.size()) return Fail("missing");
    const size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) return Fail("line not ended");
    std::string_view line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    size_t i = 0;
    // A blank where a word should begin is refused, which also rejects a line that starts with
    // one. For "retry 1 90" the words start at 0, 6 and 8.
    while (i <= line.size()) {
      const size_t space = std::min(line.find(' ', i), line.size());
      if (space == i && i < line.size()) return Fail("two spaces in a row");
      if (space > i) words_.push_back(line.substr(i, space - i));
      i = space + 1;
    }
    if (words_.empty() || words_.front() != key) return Fail("missing");
    // With the key gone, index 0 is the first value for Count, Word and Number.
    words_.erase(words_.begin());
    return true;
  }
  size_t Count() const { return words_.size(); }
  std::string_view Word(size_t i) const { return words_[i]; }

  template <typename T>
  bool Number(size_t i, T lo, T hi, T& out) {
    if (i >= words_.size()) return Fail("a value is missing");
    const std::string_view w = words_[i];
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    // The whole word must be used up, so "12x" fails. A number too large for T also fails here,
    // since from_chars reports it through ec.
    if (ec != std::errc() || end != w.data() + w.size()) return Fail("'" + std::string(w.substr(0, 24)) + "' is not a number");
    // By now out already holds the parsed value, so a caller must not use it after a false result.
    if (out < lo || out > hi) return Fail(std::string(w.substr(0, 24)) + " is out of range");
    return true;
  }
  bool Exactly(size_t n) {
    if (words_.size() != n) return Fail("takes " + std::to_string(n) + " value(s), not " + std::to_string(words_.size()));
    return true;
  }
  // Gaps back into frames, never past the longest run. With sides, each gap ends in 'l' or 'r'.
  bool Frames(std::vector<uint32_t>& out, std::vector<bool>* sides = nullptr) {
    // Checked before the list grows, so the entry limit also bounds the memory used.
    if (words_.size() > Replay::kMaxInputs) return Fail("more than " + std::to_string(Replay::kMaxInputs) + " entries");
    out.clear();
    // Summed in 64 bits so that adding a gap cannot wrap around and slip under the limit check
    // below.
    uint64_t frame = 0;
    for (size_t i = 0; i < words_.size(); ++i) {
      if (sides) {
        std::string_view& w = words_[i];
        if (w.empty() || (w.back() != 'l' && w.back() != 'r'))
          return Fail("entry " + std::to_string(i + 1) + " names no side (l or r)");
        sides->push_back(w.back() == 'l');
        // Cutting the letter from the stored word leaves digits for Number: "15r" records a right
        // strike and becomes "15". A gap of 0 is allowed, so strikes may share a frame.
        w.remove_suffix(1);
      }
      uint32_t gap = 0;
      if (!Number<uint32_t>(i, 0, Replay::kMaxFrames, gap)) return false;
      frame += gap;
      if (frame > Replay::kMaxFrames) return Fail("entry " + std::to_string(i + 1) + " is past the longest run");
      out.push_back(static_cast<uint32_t>(frame));
    }
    return true;
  }
  // "<gap>x<steps>" entries: frames strictly increasing.
  bool StepList(std::vector<Replay::Steps>& out) {
    if (words_.size() > Replay::kMaxInputs) return Fail("more than " + std::to_string(Replay::kMaxInputs) + " entries");
    out.clear();
    uint64_t frame = 0;
    for (size_t i = 0; i < words_.size(); ++i) {
      const std::string_view w = words_[i];
      const size_t x = w.find('x');
      if (x == std::string_view::npos) return Fail("entry " + std::to_string(i + 1) + " is not <gap>x<steps>");
      uint32_t gap = 0;
      int steps = 0;
      // Number reads by index, so the word is replaced by each half in turn: "3x2" becomes "3" for
      // the gap and then "2" for the steps.
      words_[i] = w.substr(0, x);
      // The first entry may sit on frame 0; later gaps start at 1, which keeps two entries from
      // naming the same frame.
      if (!Number<uint32_t>(i, out.empty() ? 0 : 1, Replay::kMaxFrames, gap)) return false;
      words_[i] = w.substr(x + 1);
      if (!Number(i, 0, Replay::kMaxSteps, steps)) return false;
      if (steps == 1) return Fail("entry " + std::to_string(i + 1) + " is one step, which goes unlisted");
      frame += gap;
      if (frame > Replay::kMaxFrames) return Fail("entry " + std::to_string(i + 1) + " is past the longest run");
      out.push_back({static_cast<uint32_t>(frame), steps});
    }
    return true;
  }
  // Names the field a later Fail speaks of.
  void Field(std::string_view key) { key_ = key; }
  bool AtEnd() {
    key_ = "end";
    if (pos_ != text_.size()) return Fail("text after the last field");
    return true;
  }
  bool Fail(const std::string& what) {
    error_ = "replay field '" + std::string(key_) + "': " + what;
    return false;
  }

 private:
  std::string_view text_;
  std::string& error_;
  size_t pos_ = 0;
  std::string_view key_;
  std::vector<std::string_view> words_;
};

// Looking at the last entry is enough because the frames never descend. A frame equal to last
// still passes.
bool NotPastEnd(Reader& r, const std::vector<uint32_t>& frames, uint32_t last) {
  if (!frames.empty() && frames.back() > last)
    return r.Fail("frame " + std::to_string(frames.back()) + " is past the run's " + std::to_string(last) + " frames");
  return true;
}

}  // namespace

std::string Replay::Encode() const {
  std::string out;
  out.reserve(256 + 5 * (strikes.size() + skill.size() + steps.size()));
  out.append(kMagic).append(" ").append(std::to_string(format)).append("\n");
  out.append("data ").append(dataVersion).append("\n");
  out.append("seed ").append(std::to_string(seed)).append("\n");
  out.append("costume ").append(std::to_string(costume)).append("\n");
  out.append("upgrades");
  for (int level : upgrades) out.append(" ").append(std::to_string(level));
  out.append("\n");
  out.append("start ").append(restart ? "1" : "0").append("\n");
  out.append("rage ").append(std::to_string(carriedRageBits)).append(skillFiredBefore ? " 1" : " 0").append("\n");
  AppendStrikes(out, strikes);
  AppendFrames(out, "skill", skill);
  AppendSteps(out, steps);
  out.append("retry ").append(std::to_string(static_cast<int>(secondChance))).append(" ")
      .append(std::to_string(secondChanceFrame)).append("\n");
  out.append("frames ").append(std::to_string(frames)).append("\n");
  out.append("score ").append(std::to_string(score)).append("\n");
  return out;
}

// Each check returns at the first failure with error set, and out keeps its old value then. The ||
// chains rely on their order: Line loads the words that Exactly and Number go on to examine.
bool Replay::Decode(std::string_view text, Replay& out, std::string& error) {
  Reader r(text, error);
  // Comes before any line is read, so no key is set yet and Field supplies the name for the error.
  if (text.size() > kMaxBytes) {
    r.Field("size");
    return r.Fail(std::to_string(text.size()) + " bytes, more than " + std::to_string(kMaxBytes));
  }
  Replay v;
  if (!r.Line(kMagic) || !r.Exactly(1) || !r.Number(0, 1, std::numeric_limits<int>::max(), v.format)) return false;
  // Checked before the other fields, whose layout this reader knows for kFormat alone.
  if (v.format != kFormat) return r.Fail("version " + std::to_string(v.format) + " is not known");
  if (!r.Line("data") || !r.Exactly(1)) return false;
  v.dataVersion = std::string(r.Word(0));
  // Checks the form alone: 16 lower-case hex digits, the length DataVersion returns. Whether the
  // version matches the present data is not compared here.
  if (v.dataVersion.size() != 16 ||
      !std::all_of(v.dataVersion.begin(), v.dataVersion.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
    return r.Fail("not 16 hex digits");
  if (!r.Line("seed") || !r.Exactly(1) || !r.Number<uint64_t>(0, 0, std::numeric_limits<uint64_t>::max(), v.seed)) return false;
  if (!r.Line("costume") || !r.Exactly(1) || !r.Number(0, 0, std::numeric_limits<int>::max(), v.costume)) return false;
  if (!r.Line("upgrades")) return false;
  // Limits the count before resize allocates for it.
  if (r.Count() > 64) return r.Fail("more than 64 levels");
  v.upgrades.resize(r.Count());
  for (size_t i = 0; i < v.upgrades.size(); ++i)
    if (!r.Number(i, 0, kMaxUpgradeLevel, v.upgrades[i])) return false;
  int flag = 0;
  if (!r.Line("start") || !r.Exactly(1) || !r.Number(0, 0, 1, flag)) return false;
  v.restart = flag == 1;
  if (!r.Line("rage") || !r.Exactly(2) || !r.Number<uint32_t>(0, 0, UINT32_MAX, v.carriedRageBits) ||
      !r.Number(1, 0, 1, flag))
    return false;
  v.skillFiredBefore = flag == 1;
  std::vector<uint32_t> strikeFrames;
  std::vector<bool> sides;
  if (!r.Line("strikes") || !r.Frames(strikeFrames, &sides)) return false;
  // Frames adds one side per frame, so both lists have the same length and can be joined by index.
  for (size_t i = 0; i < strikeFrames.size(); ++i) v.strikes.push_back({strikeFrames[i], sides[i]});
  if (!r.Line("skill") || !r.Frames(v.skill)) return false;
  if (!r.Line("steps") || !r.StepList(v.steps)) return false;
  int choice = 0;
  if (!r.Line("retry") || !r.Exactly(2) || !r.Number(0, 0, 2, choice) ||
      !r.Number<uint32_t>(1, 0, kMaxFrames, v.secondChanceFrame))
    return false;
  // The range 0 to 2 checked above is what keeps this cast within the expected choices.
  v.secondChance = static_cast<SecondChance>(choice);
  if (v.secondChance == SecondChance::kNone && v.secondChanceFrame != 0) return r.Fail("a frame without a choice");
  if (!r.Line("frames") || !r.Exactly(1) || !r.Number<uint32_t>(0, 1, kMaxFrames, v.frames)) return false;
  // The run's length comes after the input lists in the text, so they can be held against it only
  // now. Field puts the list's name back, or the error would blame "frames".
  r.Field("strikes");
  if (!NotPastEnd(r, strikeFrames, v.frames)) return false;
  r.Field("skill");
  if (!NotPastEnd(r, v.skill, v.frames)) return false;
  r.Field("steps");
  if (!v.steps.empty() && v.steps.back().frame > v.frames)
    return r.Fail("frame " + std::to_string(v.steps.back().frame) + " is past the run's " + std::to_string(v.frames) + " frames");
  r.Field("retry");
  // The braces make a one-element list. Without a choice the frame is 0, which passes for any run.
  if (!NotPastEnd(r, {v.secondChanceFrame}, v.frames)) return false;
  if (!r.Line("score") || !r.Exactly(1) || !r.Number(0, 0, std::numeric_limits<int>::max(), v.score)) return false;
  if (!r.AtEnd()) return false;
  out = std::move(v);
  return true;
}

std::string Replay::DataVersion(std::string_view wavePattern) {
  // Built on the first call and kept for the life of the program, so the resources are loaded and
  // hashed once, and later changes to them do not show.
  static const std::string packed = [] {
    // Names with their bytes, in name order, so the hash does not depend on the pack's order.
    std::string all;
    for (std::string_view kind : {engine::Resources::kTable, engine::Resources::kJson}) {
      std::vector<std::string> names = engine::Resources::Names(kind);
      std::sort(names.begin(), names.end());
      for (const std::string& name : names) {
        const std::optional<std::string> text = engine::Resources::LoadText(name);
        // Name and size, each ended by a zero byte, mark where an entry's bytes begin and end, so
        // moving bytes from one file to the next changes the hashed input. A text that fails to
        // load counts as size 0.
        all.append(name).push_back('\0');
        all.append(std::to_string(text ? text->size() : 0)).push_back('\0');
        if (text) all.append(*text);
      }
    }
    return engine::Md5Hex(all);
  }();
  // The wave pattern can differ per call, so it is hashed together with a copy of the stored hash
  // rather than inside the cached part.
  std::string all = packed;
  all.push_back('\0');
  all.append(wavePattern);
  return engine::Md5Hex(all).substr(0, 16);
}

}  // namespace Kelvaran
