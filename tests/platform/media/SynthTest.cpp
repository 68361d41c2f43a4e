// The sound synthesiser: every packed description renders a clip that fits its source, rendering is
// deterministic, what a description says is what is heard (pitch, timing, panning, level, loop seam), and
// a malformed description is rejected with the field named.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/media/Synth.h"
#include "platform/services/Application.h"
#include "platform/store/Resources.h"

namespace {
using engine::PcmClip;
using engine::Synth;

// Tests turn seconds into frame indices by scaling this rate, so kRate / 4 is the frame a quarter
// of a second in: 11025 at the 44100 Hz that the WAV test expects.
constexpr int kRate = PcmClip::kSampleRate;

// A description that fails to parse marks the test failed but does not stop it, and the caller
// gets an empty clip. Callers that index frames therefore assert the frame count first, as reading
// a frame of an empty clip would be out of range.
PcmClip RenderText(const std::string& json) {
  const auto parsed = Synth::Parse(json, "test.sound");
  EXPECT_TRUE(parsed) << parsed.error;
  return parsed ? Synth::Render(*parsed.sound) : PcmClip{};
}

// Samples are interleaved, left before right: frame 3 is samples 6 and 7. Nothing checks the range
// here, so the caller keeps the frame below frames().
int Left(const PcmClip& c, size_t frame) { return c.samples[2 * frame]; }
int Right(const PcmClip& c, size_t frame) { return c.samples[2 * frame + 1]; }

// Sign changes of the left channel in [from, to) frames; a tone of f Hz makes 2f a second.
int Crossings(const PcmClip& c, size_t from, size_t to) {
  int n = 0;
  // Starting one past `from` keeps i - 1 inside the range. Zero counts as positive, so a wave that
  // lands exactly on zero is counted once: -5, 0, 5 gives one change, not two. Silence gives none.
  for (size_t i = from + 1; i < to; ++i) n += (Left(c, i - 1) < 0) != (Left(c, i) < 0);
  return n;
}

// The sum of squares of the left channel. It is exactly 0.0 only when every left sample in the
// range is zero, which is why the silence checks below can compare without a tolerance. The right
// channel does not count.
double Energy(const PcmClip& c, size_t from, size_t to) {
  double e = 0;
  for (size_t i = from; i < to; ++i) e += static_cast<double>(Left(c, i)) * Left(c, i);
  return e;
}

// The clips the game plays, with the length and loop their descriptions ship with. The scene takes its
// sources' timing from the descriptions, so a description that changes here changes the game's timing.
struct GameClip {
  const char* name;
  double length;
  bool loop;
};
// The names must match the packed ".sound" entries one for one, so adding or removing a clip means
// changing this table as well. Lengths are in seconds.
constexpr GameClip kGameClips[] = {
    {"attackByArrow", 0.4, false}, {"attackBySword", 0.4, false}, {"birdArrearance", 0.6, false},
    {"bomb", 0.8, false},          {"heroAttack", 0.25, false},   {"heroRageAttack", 1.2, false},
    {"heroAttackLv2", 0.35, false}, {"heroAttackFail", 0.3, false}, {"heroNoMercy", 1.0, false},
    {"heroDead", 1.2, false},      {"bgMain", 32.0, true},        {"bgGaming", 32.0, true},
    {"dropCoin", 0.3, false},      {"dropRubi", 0.4, false},      {"button", 0.15, false},
    {"coinCount", 0.8, true},      {"cameraShot", 0.4, false},    {"buyCostume", 0.8, false},
    {"fanfare", 1.5, false},       {"upgrade", 0.6, false},       {"voice_hero", 0.6, false},
};

TEST(Synth, EveryClipTheGamePlaysHasAPackedDescriptionThatRendersAFittingClip) {
  engine::Application::SetDataPath(std::string(ZORBLAST_BINARY_DIR) + "/bin/data");
  std::set<std::string> packed, played;
  // Other JSON entries may be packed too, so only the sound descriptions are kept. The suffix is
  // six characters long: "bomb.sound" becomes "bomb". Comparing the two sets whole catches a
  // difference in either direction.
  for (const auto& name : engine::Resources::Names(engine::Resources::kJson))
    if (name.ends_with(".sound")) packed.insert(name.substr(0, name.size() - 6));
  for (const GameClip& g : kGameClips) played.insert(g.name);
  EXPECT_EQ(packed, played) << "a description the game never plays, or a clip without one";

  // With a folder given, each clip is also written out as WAV with a table of its levels, for inspection.
  const char* artifacts = std::getenv("ZORBLAST_AUDIO_ARTIFACTS");
  // Stays closed unless the variable is set, so each write to it below is guarded by `artifacts`.
  std::ofstream levels;
  if (artifacts) {
    std::filesystem::create_directories(artifacts);
    levels.open(std::filesystem::path(artifacts) / "levels.txt");
    levels << "clip               seconds  peak dBFS  rms dBFS  render ms\n";
  }
  double totalMs = 0;
  for (const GameClip& g : kGameClips) {
    SCOPED_TRACE(g.name);
    const auto text = engine::Resources::LoadText(std::string(g.name) + ".sound");
    // A missing or unparsable description ends the whole test here, since there is nothing to
    // render. The level and length checks further down only record a failure, so one run reports
    // them for all the clips.
    ASSERT_TRUE(text);
    const auto start = std::chrono::steady_clock::now();
    const auto parsed = Synth::Parse(*text, std::string(g.name) + ".sound");
    ASSERT_TRUE(parsed) << parsed.error;
    const PcmClip clip = Synth::Render(*parsed.sound);
    // Covers parsing and rendering but not loading the text. The time only goes into the table of
    // levels; no check depends on it.
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    totalMs += ms;

    EXPECT_EQ(clip.loop, g.loop);
    // One frame of tolerance allows for a length in seconds being rounded to whole frames. The
    // next check holds Synth::Length, which works from the description alone, to the length really
    // rendered, so the two cannot drift apart.
    EXPECT_NEAR(clip.seconds(), g.length, 1.0 / kRate);
    EXPECT_NEAR(Synth::Length(*parsed.sound), clip.seconds(), 1.0 / kRate);
    const auto lv = engine::MeasureLevels(clip);
    // In amplitude, -1 dB is about 0.89 of full scale and -12 dB about 0.25, so the loudest sample
    // of each clip must fall between those. The RMS floor catches a clip that has one loud click
    // and little else.
    EXPECT_LE(lv.peakDb, -1.0) << "no headroom";
    EXPECT_GE(lv.peakDb, -12.0) << "too quiet beside the others";
    EXPECT_GE(lv.rmsDb, -35.0) << "next to silent";
    // Sound begins at once: a late start would lag the action it belongs to.
    const size_t frames = clip.frames();
    // The window is the first 50 ms, cut to the clip's own length so that a shorter clip is not
    // read past its end. Only the left channel is measured, so a clip that opened panned hard
    // right would fail.
    EXPECT_GT(Energy(clip, 0, std::min<size_t>(frames, kRate / 20)), 0.0);
    if (g.loop) {
      // The seam from the last frame to the first is no bigger a jump than the clip makes anywhere else.
      int widest = 0;
      // The widest step between neighbouring frames inside the clip is the yardstick for the seam.
      // A larger jump from the last frame back to the first would be heard as a click on every
      // repeat.
      for (size_t i = 1; i < frames; ++i) widest = std::max(widest, std::abs(Left(clip, i) - Left(clip, i - 1)));
      EXPECT_LE(std::abs(Left(clip, 0) - Left(clip, frames - 1)), widest);
    }
    if (artifacts) {
      // Binary mode matters on Windows, where text mode would insert a carriage return before each
      // byte equal to a newline and so corrupt the samples.
      std::ofstream(std::filesystem::path(artifacts) / (std::string(g.name) + ".wav"), std::ios::binary)
          << engine::EncodeWav(clip);
      char line[128];
      std::snprintf(line, sizeof line, "%-18s %7.3f  %9.2f  %8.2f  %9.2f\n", g.name, clip.seconds(), lv.peakDb,
                    lv.rmsDb, ms);
      levels << line;
    }
  }
  if (artifacts) levels << "total render ms: " << totalMs << "\n";
}

TEST(Synth, RenderingIsDeterministic) {
  engine::Application::SetDataPath(std::string(ZORBLAST_BINARY_DIR) + "/bin/data");
  for (const char* name : {"bgGaming.sound", "bomb.sound", "coinCount.sound"}) {
    const auto text = engine::Resources::LoadText(name);
    ASSERT_TRUE(text) << name;
    // Parsing twice and rendering each result shows that neither step carries state, such as a
    // running noise generator, over from one call to the next.
    const auto a = Synth::Parse(*text, name), b = Synth::Parse(*text, name);
    ASSERT_TRUE(a && b) << a.error;
    // Comparing inside EXPECT_TRUE keeps the sample values out of a failure message, which then
    // shows the clip's name.
    EXPECT_TRUE(Synth::Render(*a.sound).samples == Synth::Render(*b.sound).samples) << name;
  }
}

TEST(Synth, AToneHasItsPitchPanAndLevel) {
  const PcmClip clip = RenderText(R"({ "length": 1.0, "level": -6,
      "layers": [ { "wave": "sine", "length": 0.9, "freq": 441, "pan": -1,
                    "envelope": { "attack": 0.01, "release": 0.05 } } ] })");
  ASSERT_EQ(clip.frames(), static_cast<size_t>(kRate));
  // A 441 Hz tone changes sign 882 times a second, so 441 times in this half second. The tolerance
  // of 2 covers the edges of the window.
  EXPECT_NEAR(Crossings(clip, 0, kRate / 2), 441, 2);
  EXPECT_NEAR(engine::MeasureLevels(clip).peakDb, -6.0, 0.01);
  int right = 0;
  for (size_t i = 0; i < clip.frames(); ++i) right = std::max(right, std::abs(Right(clip, i)));
  EXPECT_EQ(right, 0) << "panned hard left";
  // The layer lasts 0.9 s and its release 0.05 s, so it ends at 0.95 s. The check begins 1 ms
  // later and runs to the end of the clip, which `length` pads with silence.
  EXPECT_EQ(Energy(clip, static_cast<size_t>(0.951 * kRate), kRate), 0.0) << "silent after its release";
}

TEST(Synth, SequencesPlaceNotesOnTheirStepsAtTheirPitch) {
  // 120 beats a minute, two steps a beat: a step is 0.25 s. A4 transposed up an octave is 880 Hz.
  const PcmClip clip = RenderText(R"({ "tempo": 120, "stepsPerBeat": 2, "length": 1.0,
      "instruments": { "tone": { "layers": [ { "wave": "triangle",
                                               "envelope": { "attack": 0.001, "release": 0.01 } } ] } },
      "patterns": { "p": { "tone": ". A4 - ." } },
      "order": [ { "pattern": "p", "transpose": 12 } ] })");
  ASSERT_EQ(clip.frames(), static_cast<size_t>(kRate));
  EXPECT_EQ(Energy(clip, 0, kRate / 4), 0.0) << "the first step rests";
  // The note starts on the second step and "-" holds it through the third, from 0.25 s to 0.75 s.
  // Half a second at 880 Hz makes 880 sign changes.
  EXPECT_NEAR(Crossings(clip, kRate / 4, 3 * kRate / 4), 880, 3) << "held for two steps at 880 Hz";
  // The release ends at 0.76 s; kRate / 50 starts the check 20 ms after the hold, at 0.77 s.
  EXPECT_EQ(Energy(clip, 3 * kRate / 4 + kRate / 50, kRate), 0.0) << "released after its hold";
}

TEST(Synth, ALoopingClipFoldsItsTailOntoItsStart) {
  // The only note sounds in the last step; its release rings on over the start of the loop.
  const PcmClip clip = RenderText(R"({ "tempo": 60, "stepsPerBeat": 1, "loop": true,
      "instruments": { "tone": { "pitch": 300, "layers": [ { "wave": "sine",
                                                             "envelope": { "release": 0.5 } } ] } },
      "patterns": { "p": { "tone": ". x" } },
      "order": [ "p" ] })");
  // Two steps of one second each give 2 s. The half-second release does not lengthen the clip: it
  // would ring from 2.0 s to 2.5 s, and is mixed into 0 s to 0.5 s instead.
  ASSERT_EQ(clip.frames(), static_cast<size_t>(2 * kRate));
  EXPECT_TRUE(clip.loop);
  EXPECT_GT(Energy(clip, 0, kRate / 10), 0.0) << "the tail continues at the start";
  // Starts at 0.51 s, 10 ms after the folded tail ends, and stops at 1 s, where the note begins.
  EXPECT_EQ(Energy(clip, kRate / 2 + kRate / 100, kRate), 0.0) << "and is over before the note comes again";
}

TEST(Synth, NoiseDependsOnItsSeedOnly) {
  const auto noise = [](int seed) {
    return RenderText(R"({ "length": 0.1, "layers": [ { "wave": "noise", "length": 0.05, "seed": )" +
                      std::to_string(seed) + " } ] }")
        .samples;
  };
  EXPECT_EQ(noise(7), noise(7));
  EXPECT_NE(noise(7), noise(8));
}

TEST(Synth, WavHoldsTheClip) {
  PcmClip clip;
  // Two stereo frames, so 8 bytes of data. The negative values and the one above 255 would show a
  // wrong sign or byte order.
  clip.samples = {1, -2, 300, -32767};
  const std::string wav = engine::EncodeWav(clip);
  ASSERT_EQ(wav.size(), 44u + 8u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(wav.substr(36, 4), "data");
  const auto u32 = [&](size_t at) {
    uint32_t v = 0;
    // WAV numbers are little-endian, so the highest byte is taken first and shifted up. Without
    // the unsigned cast, a byte such as 0xFF could be sign-extended and overwrite the bits above
    // it.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(wav[at + i]);
    return v;
  };
  // The RIFF size leaves out the first 8 bytes, its own tag and size field: 52 - 8 = 44.
  EXPECT_EQ(u32(4), 44u);                       // the rest of the file
  EXPECT_EQ(u32(24), 44100u);                   // sample rate
  // The channel count is a 16-bit field, so the mask drops the two bytes of the sample rate that
  // follow it.
  EXPECT_EQ(u32(22) & 0xFFFF, 2u);              // channels
  EXPECT_EQ(u32(40), 8u);                       // data bytes
  // The last sample is in bytes 50 and 51. Reading four bytes from 48 stays inside the 52-byte
  // file, and the shift drops the sample 300 below it: 0x8001012C becomes 0x8001, which is -32767.
  EXPECT_EQ(static_cast<int16_t>(u32(48) >> 16), -32767);
}

struct Malformed {
  const char* json;
  const char* error;  // what the message starts with after the file name
};

class SynthRejects : public ::testing::TestWithParam<Malformed> {};

TEST_P(SynthRejects, NamingTheField) {
  const auto parsed = Synth::Parse(GetParam().json, "bad.sound");
  EXPECT_FALSE(parsed);
  // rfind from position 0 can match only at the start, so this tests a prefix. The rest of a
  // message, such as a list of allowed values, may be reworded without breaking the table.
  EXPECT_EQ(parsed.error.rfind(std::string("bad.sound") + GetParam().error, 0), 0u) << parsed.error;
}

// A small valid sequence to break one field of at a time.
#define SEQ(instruments, patterns, order)                                                     \
  "{ \"tempo\": 120, \"instruments\": " instruments ", \"patterns\": " patterns ", \"order\": " order " }"
// A string literal, so that it joins its neighbours at compile time. It has no `pitch`, which the
// case with an 'x' step relies on.
#define TONE "{ \"t\": { \"layers\": [ { \"wave\": \"sine\" } ] } }"

// Each description has one fault, so the message can only be about that field. Some faults lie in
// how fields combine: a layer that starts at 0.3 s and lasts 0.3 s rings until 0.6 s in a clip of
// 0.5 s, and a loop of a single step is given a length of 2 s. A new rule in the parser needs a
// row here with the path of its field.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, SynthRejects,
    ::testing::Values(
        Malformed{"{ \"length\": 1, ", ": not valid JSON"},
        Malformed{"[1]", ": must be a JSON object"},
        Malformed{"{ \"length\": 1 }", ": needs either 'layers'"},
        Malformed{"{ \"length\": 1, \"layers\": [ { \"wave\": \"sine\", \"length\": 0.1, \"freq\": 440 } ], "
                  "\"lenght\": 2 }",
                  ", field 'lenght': unknown field"},
        Malformed{"{ \"layers\": [ { \"wave\": \"sine\", \"length\": 0.1, \"freq\": 440 } ] }",
                  ", field 'length': is required"},
        Malformed{"{ \"length\": 1, \"layers\": [] }", ", field 'layers': must be a list"},
        Malformed{"{ \"length\": 1, \"layers\": [ { \"wave\": \"piano\", \"length\": 0.1 } ] }",
                  ", field 'layers[0].wave': must be one of"},
        Malformed{"{ \"length\": 1, \"layers\": [ { \"wave\": \"saw\", \"length\": 0.1 } ] }",
                  ", field 'layers[0].freq': is required"},
        Malformed{"{ \"length\": 1, \"layers\": [ { \"wave\": \"saw\", \"length\": 0.1, \"freq\": -5 } ] }",
                  ", field 'layers[0].freq': must be a number from 1 to 20000"},
        Malformed{"{ \"length\": 1, \"layers\": [ { \"wave\": \"saw\", \"length\": 0.1, "
                  "\"freq\": [[0, 100], [0.5, 200], [0.2, 300]] } ] }",
                  ", field 'layers[0].freq[2]': its time comes before"},
        Malformed{"{ \"length\": 1, \"layers\": [ { \"wave\": \"saw\", \"length\": 0.1, \"freq\": [[0, 100, 3]] } ] }",
                  ", field 'layers[0].freq[0]': must be a [time, value] point"},
        Malformed{"{ \"length\": 1, \"layers\": [ { \"wave\": \"noise\", \"length\": 0.1, "
                  "\"envelope\": { \"sustain\": 2 } } ] }",
                  ", field 'layers[0].envelope.sustain': must be a number from 0 to 1"},
        Malformed{"{ \"length\": 1, \"layers\": [ { \"wave\": \"noise\", \"length\": 0.1, "
                  "\"envelope\": { \"atack\": 0.1 } } ] }",
                  ", field 'layers[0].envelope.atack': unknown field"},
        Malformed{"{ \"length\": 1, \"layers\": [ { \"wave\": \"noise\", \"length\": 0.1, "
                  "\"filter\": { \"type\": \"notch\", \"cutoff\": 100 } } ] }",
                  ", field 'layers[0].filter.type': must be one of"},
        Malformed{"{ \"length\": 1, \"layers\": [ { \"wave\": \"noise\", \"length\": 0.1, "
                  "\"filter\": { \"type\": \"lowpass\" } } ] }",
                  ", field 'layers[0].filter.cutoff': is required"},
        Malformed{"{ \"length\": 1, \"layers\": [ { \"wave\": \"noise\", \"length\": 0.1, \"seed\": 0 } ] }",
                  ", field 'layers[0].seed': must be a whole number"},
        Malformed{"{ \"length\": 0.5, \"layers\": [ { \"wave\": \"noise\", \"start\": 0.3, \"length\": 0.3 } ] }",
                  ", field 'layers[0]': rings until"},
        Malformed{"{ \"length\": 1, \"layers\": [ { \"wave\": \"noise\", \"length\": 0.1, \"ratio\": 2 } ] }",
                  ", field 'layers[0].ratio': unknown field"},
        Malformed{"{ \"length\": 1, \"loop\": \"yes\", \"layers\": [ { \"wave\": \"noise\", \"length\": 0.1 } ] }",
                  ", field 'loop': must be true or false"},
        Malformed{"{ \"length\": 1, \"level\": 3, \"layers\": [ { \"wave\": \"noise\", \"length\": 0.1 } ] }",
                  ", field 'level': must be a number from -60 to 0"},
        Malformed{"{ \"instruments\": " TONE ", \"patterns\": { \"p\": { \"t\": \"C4\" } }, \"order\": [\"p\"] }",
                  ", field 'tempo': is required"},
        Malformed{SEQ("{ \"t\": { \"layers\": [ { \"wave\": \"sine\", \"start\": 1 } ] } }",
                      "{ \"p\": { \"t\": \"C4\" } }", "[\"p\"]"),
                  ", field 'instruments.t.layers[0].start': unknown field"},
        Malformed{SEQ(TONE, "{ \"p\": { \"u\": \"C4\" } }", "[\"p\"]"), ", field 'patterns.p.u': no instrument"},
        Malformed{SEQ(TONE, "{ \"p\": { \"t\": \"C4 H4\" } }", "[\"p\"]"),
                  ", field 'patterns.p.t': step 2: 'H4' is not a note"},
        Malformed{SEQ(TONE, "{ \"p\": { \"t\": \"- C4\" } }", "[\"p\"]"),
                  ", field 'patterns.p.t': step 1: '-' holds no note"},
        Malformed{SEQ(TONE, "{ \"p\": { \"t\": \"x\" } }", "[\"p\"]"),
                  ", field 'patterns.p.t': step 1: 'x' needs instruments.t.pitch"},
        Malformed{SEQ(TONE, "{ \"p\": { \"t\": \"\" } }", "[\"p\"]"), ", field 'patterns.p.t': has no steps"},
        Malformed{SEQ(TONE, "{ \"p\": { \"t\": \"C4\" } }", "[\"q\"]"), ", field 'order[0]': no pattern 'q'"},
        Malformed{SEQ(TONE, "{ \"p\": { \"t\": \"C4\" }, \"q\": { \"t\": \"C4 D4\" } }", "[[\"p\", \"q\"]]"),
                  ", field 'order[0][1]': pattern 'q' has 2 steps"},
        Malformed{SEQ(TONE, "{ \"p\": { \"t\": \"C4\" } }", "[{ \"pattern\": \"p\", \"transpose\": 0.5 }]"),
                  ", field 'order[0].transpose': must be a whole number"},
        Malformed{SEQ(TONE, "{ \"p\": { \"t\": \"C9\" } }", "[{ \"pattern\": \"p\", \"transpose\": 48 }]"),
                  ", field 'order[0]': transposes a note"},
        Malformed{"{ \"tempo\": 120, \"length\": 0.1, \"instruments\": " TONE
                  ", \"patterns\": { \"p\": { \"t\": \"C4 -\" } }, \"order\": [\"p\"] }",
                  ", field 'length': the notes ring until"},
        Malformed{"{ \"tempo\": 120, \"loop\": true, \"length\": 2, \"instruments\": " TONE
                  ", \"patterns\": { \"p\": { \"t\": \"C4\" } }, \"order\": [\"p\"] }",
                  ", field 'length': a looping sequence lasts as long as its steps"}));

#undef SEQ
#undef TONE

}  // namespace
