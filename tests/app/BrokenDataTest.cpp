// The real game installed beside a broken data folder: a missing or broken resources.pak, a missing or
// malformed table, a controller that does not parse and a broken screen layout each end the game with one line on stderr and
// exit code 1, never an abort; a broken table does so at load.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/PackFile.h"
#include "support/RunBinary.h"

namespace {
namespace fs = std::filesystem;
using testsupport::RunResult;
using testsupport::TempDir;

fs::path BuiltData() { return fs::path(ZORBLAST_BINARY_DIR) / "bin" / "data"; }

std::vector<engine::PackEntry> BuiltResources() {
  auto pack = engine::PackFile::Parse(testsupport::Slurp(BuiltData() / "resources.pak"), nullptr);
  std::vector<engine::PackEntry> entries;
  if (!pack) return entries;
  for (const auto& e : pack->Entries())
    entries.push_back({std::string(e.name), std::string(e.kind), std::string(e.meta), std::string(e.data)});
  return entries;
}

engine::PackEntry* Find(std::vector<engine::PackEntry>& entries, const std::string& name) {
  auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == name; });
  return it == entries.end() ? nullptr : &*it;
}

// The game binary copied into a folder of its own, so that it reads the data folder beside it.
class Installation {
 public:
  explicit Installation(const std::string& tag) : dir_(tag) {
    fs::create_directories(data() / "StreamingAssets");
    fs::copy_file(fs::path(ZORBLAST_BINARY_DIR) / "bin" / "zorblast-game", dir_.path() / "bin" / "zorblast-game");
    fs::copy_file(BuiltData() / "settings.json", data() / "settings.json");
    fs::copy_file(BuiltData() / "StreamingAssets" / "newbundle", data() / "StreamingAssets" / "newbundle");
  }
  fs::path data() const { return dir_.path() / "bin" / "data"; }
  void WritePak(const std::string& bytes) const { std::ofstream(data() / "resources.pak", std::ios::binary) << bytes; }

  // Taps through the loading scene, so the main scene starts and reads its tables and controllers.
  RunResult Run(const std::string& mode) const {
    const fs::path script = dir_.path() / "tap.txt";
    // A wait, not a fixed time: a window run is real time and its loading takes what the machine takes.
    std::ofstream(script) << "0.5 wait TapToStartButton\n0.6 button TapToStartButton\n2.0 quit\n";
    std::string args = "--server none --seconds 30 --data-dir " + (dir_.path() / "profile").string() + " --script " +
                       script.string();
    std::string program = (dir_.path() / "bin" / "zorblast-game").string();
    if (mode == "headless") return testsupport::RunProgram(program, "--headless " + args);
    // -noreset: an X server that resets when the game disconnects signals xvfb-run again, which can
    // break xvfb-run's clean-up (its status 5 then replaces the game's).
    return testsupport::RunProgram("/usr/bin/env",
                                   "SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy "
                                   "xvfb-run -a -s '-screen 0 720x1280x24 -noreset' '" + program + "' " + args);
  }
  // A few headless frames of the loading scene, no tap; the trace goes to trace().
  RunResult RunLoading() const {
    const std::string args = "--headless --server none --frames 3 --data-dir " +
                             (dir_.path() / "profile").string() + " --trace " + trace().string();
    return testsupport::RunProgram((dir_.path() / "bin" / "zorblast-game").string(), args);
  }
  fs::path trace() const { return dir_.path() / "trace.jsonl"; }

 private:
  TempDir dir_;
};

struct Breakage {
  const char* name;
  // The pak's bytes, or nullopt for no pak at all.
  std::function<std::optional<std::string>()> pak;
  std::string says;
};

std::string Rewritten(const std::function<void(std::vector<engine::PackEntry>&)>& edit) {
  auto entries = BuiltResources();
  edit(entries);
  return engine::PackFile::Write(std::move(entries), nullptr).value();
}

const std::vector<Breakage>& Breakages() {
  static const std::vector<Breakage> cases = {
      {"no pak", [] { return std::nullopt; }, "no packed resources at"},
      {"garbage pak", [] { return std::string("ZPAK garbage"); }, "resources.pak are broken"},
      {"missing table",
       [] {
         return Rewritten([](auto& entries) {
           std::erase_if(entries, [](const auto& e) { return e.name == "CostumeInfo"; });
         });
       },
       "table \"CostumeInfo\" is not among the packed resources"},
      {"malformed cell",
       [] {
         return Rewritten([](auto& entries) {
           std::string& text = Find(entries, "CostumeInfo")->data;
           const size_t row2 = text.find('\n', text.find('\n') + 1) + 1;  // line 3: grid row 2
           const size_t id = text.find(',', row2) + 1;                     // its second field, the id
           text.replace(id, text.find(',', id) - id, "1000x");
         });
       },
       "table \"CostumeInfo\", row 2, column \"id\": \"1000x\" is not an integer"},
      {"broken controller",
       [] {
         return Rewritten([](auto& entries) {
           std::string& text = Find(entries, "hero_avatar.anim")->data;
           auto json = nlohmann::ordered_json::parse(text);
           json["states"].begin().value()["length"] = "long";
           text = json.dump();
         });
       },
       "animation controller 'hero_avatar', state 'cha_stand00', field 'length'"},
      {"broken layout",
       [] {
         return Rewritten([](auto& entries) {
           std::string& text = Find(entries, "retry.layout")->data;
           auto json = nlohmann::ordered_json::parse(text);
           for (auto& object : json["objects"])
             if (object["name"] == "RetryAdButton") object["size"] = "wide";
           text = json.dump();
         });
       },
       "layout file 'retry.layout.json', object 'RetryAdButton', field 'size'"},
  };
  return cases;
}

void ExpectOneLineAndExitOne(const Breakage& b, const RunResult& r, const std::string& mode) {
  EXPECT_EQ(r.code, 1) << mode << ", " << b.name << ":\n" << r.output;
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << mode << ", " << b.name << ":\n" << r.output;
  EXPECT_NE(r.output.find(b.says), std::string::npos) << mode << ", " << b.name << ":\n" << r.output;
}

TEST(BrokenData, HeadlessEndsWithOneLineAndExitCodeOne) {
  auto built = BuiltResources();
  ASSERT_TRUE(Find(built, "CostumeInfo") && Find(built, "hero_avatar.anim")) << "the build's resources.pak lacks them";
  for (const Breakage& b : Breakages()) {
    Installation install("broken-data");
    if (auto bytes = b.pak()) install.WritePak(*bytes);
    ExpectOneLineAndExitOne(b, install.Run("headless"), "headless");
  }
}

TEST(BrokenData, TheWindowEndsTheSameWay) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  for (const Breakage& b : Breakages()) {
    Installation install("broken-data-window");
    if (auto bytes = b.pak()) install.WritePak(*bytes);
    ExpectOneLineAndExitOne(b, install.Run("window"), "window");
  }
}

// A table that only a later screen reads (the missions', at the end of the first run) is read at load
// all the same: broken, it ends the game before the first frame, not in the middle of play.
TEST(BrokenData, EveryTableIsReadAtLoad) {
  const std::vector<Breakage> cases = {
      {"missions left out",
       [] {
         return Rewritten([](auto& entries) {
           std::erase_if(entries, [](const auto& e) { return e.name == "missionInfo"; });
         });
       },
       "table \"missionInfo\" is not among the packed resources"},
      {"missions without rows",
       [] {
         return Rewritten([](auto& entries) {
           std::string& text = Find(entries, "missionInfo")->data;
           text.erase(text.find('\n'));
         });
       },
       "table \"missionInfo\": every category needs a mission"},
  };
  for (const Breakage& b : cases) {
    Installation install("broken-at-load");
    install.WritePak(b.pak().value());
    ExpectOneLineAndExitOne(b, install.RunLoading(), "headless, loading only");
    const auto trace = testsupport::ReadTrace(install.trace());
    ASSERT_FALSE(trace.empty()) << b.name;
    EXPECT_EQ(trace.back()["event"], "exit") << b.name;
    EXPECT_EQ(trace.back()["frames"], 0) << b.name << ": the game ran frames before it read the table";
  }
}

// The untouched build starts and plays without a line of output, headless and in the window (where a
// sprite that nothing holds would be reported), so the cases above fail for their breakage alone.
TEST(BrokenData, TheBuiltDataRunsCleanly) {
  std::vector<std::string> modes = {"headless"};
  if (std::system("command -v xvfb-run >/dev/null 2>&1") == 0) modes.push_back("window");
  for (const std::string& mode : modes) {
    Installation install("intact-data");
    install.WritePak(testsupport::Slurp(BuiltData() / "resources.pak"));
    const RunResult r = install.Run(mode);
    EXPECT_EQ(r.code, 0) << mode << ":\n" << r.output;
    EXPECT_EQ(r.output, "") << mode;
  }
}

}  // namespace
