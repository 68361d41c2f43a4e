// The build's packer (zorblast-pack), run as the build runs it: good sources become entries by the
// documented rules, and every bad input stops it with a message naming the file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/store/PackFile.h"
#include "platform/store/ScratchFolder.h"

namespace {
using testing_support::ScratchFolder;
using testing_support::WriteAll;

// exitCode is -1 when the pipe could not be opened or the command did not exit normally, so
// neither the 0 nor the 1 that the tests expect can come from such a run. output holds stdout and
// stderr together.
struct PackRun {
  int exitCode;
  std::string output;
};

// Runs the packer through the shell and collects what it prints until it ends. The single quotes
// keep a name with spaces, such as "Panel - tutorial.template.json", one argument, so no path
// passed here may itself contain a single quote.
PackRun Pack(const std::string& mode, const std::string& out, const std::vector<std::string>& inputs) {
  std::string command = std::string(ZORBLAST_BINARY_DIR) + "/bin/zorblast-pack " + mode + " --output '" + out + "'";
  for (const auto& in : inputs) command += " '" + in + "'";
  // popen reads only stdout; without this redirection, messages written to stderr would be missing
  // from output.
  command += " 2>&1";
  PackRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) run.output.append(buf, n);
  // The loop above has read to the end of the output, so the packer is not cut off in the middle
  // of a write. pclose returns a wait status, which has to be decoded to get the exit code.
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A PNG signature and IHDR header of a 3 x 2 image; the packer reads no further.
std::string PngHeader() {
  // The length is given because the text holds zero bytes, at the first of which a plain literal
  // would end. 8 bytes of signature, 4 of chunk length, 4 of chunk type and 13 of IHDR data make
  // 29.
  return std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x03\0\0\0\x02\x08\x06\0\0\0", 29);
}

// The same header for an image 16385 pixels wide, one past the longest side a sprite may have.
std::string WidePngHeader() {
  std::string png = PngHeader();
  // The width follows the signature, chunk length and chunk type, at 8 + 4 + 4 = 16, highest byte
  // first: 0x4001 is 16385.
  png.replace(16, 4, std::string("\0\0\x40\x01", 4));
  return png;
}

TEST(Packer, PacksResourcesAndBundleByTheirRules) {
  ScratchFolder f;
  std::filesystem::create_directories(f / "tables");
  // The blank record and the final line break are there to be dropped; the data check below
  // expects neither.
  WriteAll(f / "tables/EnemyInfo.csv", "id,kind\r\n1,archer\r\n\r\n");
  WriteAll(f / "waveInfo.json", "{\"levels\": []}\n");
  WriteAll(f / "notes.txt", "keep\n");
  WriteAll(f / "hero.png", PngHeader());
  WriteAll(f / "hero.sprite.json", R"({"pixelsPerUnit": 50, "border": [1, 2, 3, 4]})");
  WriteAll(f / "Panel - tutorial.template.json", R"({"steps": 3})");

  // A resources pack holds every table the game reads: the sources' own, but EnemyInfo from above.
  std::vector<std::string> resourceInputs = {f / "tables/EnemyInfo.csv", f / "waveInfo.json", f / "notes.txt"};
  const auto tables = std::filesystem::path(ZORBLAST_TEST_FIXTURES) / ".." / "assets" / "tables";
  for (const auto& e : std::filesystem::directory_iterator(tables))
    if (e.path().stem() != "EnemyInfo") resourceInputs.push_back(e.path());
  const PackRun packed = Pack("resources", f / "out/resources.pak", resourceInputs);
  ASSERT_EQ(packed.exitCode, 0) << packed.output;
  auto resources = engine::PackFile::Parse(testing_support::ReadAll(f / "out/resources.pak"), nullptr);
  ASSERT_TRUE(resources);
  EXPECT_EQ(resources->Find("EnemyInfo")->data, "id,kind\r\n1,archer");  // a table ends with its last record
  EXPECT_EQ(resources->Find("EnemyInfo")->kind, "table");
  EXPECT_EQ(resources->Find("waveInfo")->data, "{\"levels\": []}\n");
  EXPECT_EQ(resources->Find("waveInfo")->kind, "json");
  EXPECT_EQ(resources->Find("notes")->kind, "text");

  ASSERT_EQ(Pack("bundle", f / "newbundle", {f / "hero.png", f / "hero.sprite.json", f / "Panel - tutorial.template.json", f / "notes.txt"}).exitCode, 0);
  auto bundle = engine::PackFile::Parse(testing_support::ReadAll(f / "newbundle"), nullptr);
  ASSERT_TRUE(bundle);
  // Four inputs make three entries: hero.sprite.json gets none of its own and goes into the meta
  // of hero.
  ASSERT_EQ(bundle->size(), 3u);
  const auto hero = bundle->Find("hero");
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->kind, "sprite");
  EXPECT_EQ(hero->data, PngHeader());
  // Width and height come from the PNG header, pixelsPerUnit and border from hero.sprite.json.
  // Neither gives a pivot, so the centre is the default.
  const auto meta = nlohmann::json::parse(hero->meta);
  EXPECT_EQ(meta["width"], 3);
  EXPECT_EQ(meta["height"], 2);
  EXPECT_EQ(meta["pixelsPerUnit"], 50);
  EXPECT_EQ(meta["pivot"], nlohmann::json::array({0.5, 0.5}));
  EXPECT_EQ(meta["border"], nlohmann::json::array({1, 2, 3, 4}));
  EXPECT_EQ(bundle->Find("Panel - tutorial")->kind, "template");
  EXPECT_EQ(bundle->Find("notes")->kind, "text");
}

TEST(Packer, BadInputFailsNamingTheFile) {
  ScratchFolder f;
  std::filesystem::create_directories(f / "text");
  WriteAll(f / "EnemyInfo.csv", "a\n1");
  // Entry names leave out folder and extension, so this file and EnemyInfo.csv both claim
  // "EnemyInfo".
  WriteAll(f / "text/EnemyInfo.txt", "clash");
  WriteAll(f / "broken.json", "{\"levels\": [}");
  WriteAll(f / "fake.png", "not a png at all, just text");
  WriteAll(f / "lonely.sprite.json", "{}");
  WriteAll(f / "typo.png", PngHeader());
  WriteAll(f / "typo.sprite.json", R"({"pivott": [0, 0]})");
  WriteAll(f / "wide.png", WidePngHeader());
  const struct {
    const char* mode;
    std::vector<std::string> inputs;
    // Text that the output must contain. Where it starts with f /, the message is joined to the
    // file name, giving the full path followed by the complaint.
    std::string says;
  } cases[] = {
      {"resources", {f / "EnemyInfo.csv", f / "text/EnemyInfo.txt"}, "duplicate asset name \"EnemyInfo\""},
      {"resources", {f / "missing.csv"}, f / "missing.csv: cannot read"},
      {"resources", {f.path()}, f.path() + ": cannot read"},
      {"resources", {f / "broken.json"}, f / "broken.json: not valid JSON"},
      {"bundle", {f / "fake.png"}, f / "fake.png: not a PNG"},
      {"bundle", {f / "lonely.sprite.json"}, "no sprite \"lonely.png\""},
      {"bundle", {f / "typo.png", f / "typo.sprite.json"}, "\"pivott\" is not one of"},
      {"bundle", {f / "wide.png"}, f / "wide.png: a PNG of 16385 x 2 pixels; a sprite's side is at most 16384"},
  };
  for (const auto& c : cases) {
    const PackRun run = Pack(c.mode, f / "out.pak", c.inputs);
    // Exactly 1 is the packer's own refusal; a shell that cannot find the program returns 127.
    EXPECT_EQ(run.exitCode, 1) << c.says;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    // All cases share this output path, so a pack left behind by one would also fail those after
    // it.
    EXPECT_FALSE(std::filesystem::exists(f / "out.pak")) << c.says;
  }
}

}  // namespace
