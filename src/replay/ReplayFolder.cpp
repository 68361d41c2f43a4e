/*
 * Stores each finished run as a numbered text file and copies it to best.replay when its score
 * beats the one there. Keep picks the next number, writes, compares and prunes; Best and Last load
 * files back through Read, which hands the text to Replay::Decode. No index is kept: numbers are
 * worked out from the file names each time.
 */
#include "replay/ReplayFolder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/services/Application.h"

namespace Kelvaran {
namespace {
namespace fs = std::filesystem;

constexpr std::string_view kRunPrefix = "run-";
constexpr std::string_view kSuffix = ".replay";

// The kept runs' numbers, oldest first.
std::vector<long> RunNumbers(const fs::path& folder) {
  std::vector<long> numbers;
  std::error_code ec;
  // A folder that cannot be opened sets ec, so the loop is skipped and the list is empty.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Only names of 4 + 6 + 7 = 17 characters pass, which leaves out best.replay and a leftover
    // .tmp file.
    if (name.size() != kRunPrefix.size() + 6 + kSuffix.size() || !name.starts_with(kRunPrefix) || !name.ends_with(kSuffix))
      continue;
    const std::string digits = name.substr(kRunPrefix.size(), 6);
    // Checked before stol, which would throw on a name such as run-abcdef.replay.
    if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      numbers.push_back(std::stol(digits));
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

fs::path RunFile(const fs::path& folder, long number) {
  char name[32];
  std::snprintf(name, sizeof name, "run-%06ld.replay", number % 1000000);
  return folder / name;
}

// Written beside and renamed over, so a crash leaves the old file or the new one.
bool WriteFile(const fs::path& path, const std::string& text) {
  const fs::path temporary = path.string() + ".tmp";
  {
    // The inner block closes the stream before the rename, and the flush brings out a late write
    // error while the old file is still in place.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  return !ec;
}

std::optional<Replay> ReadKept(const fs::path& path) {
  Replay replay;
  std::string error;
  if (!ReplayFolder::Read(path.string(), replay, error)) return std::nullopt;
  return replay;
}
}  // namespace

std::string ReplayFolder::Path() { return (fs::path(engine::Application::persistentDataPath()) / "replays").string(); }

bool ReplayFolder::Read(const std::string& path, Replay& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the replay file";
    return false;
  }
  // One byte past the limit is enough to refuse a file that is too large without reading all of it.
  std::string text(Replay::kMaxBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A shorter file leaves zero bytes at the buffer's end, so the text is cut to what was read.
  text.resize(static_cast<size_t>(in.gcount()));
  return Replay::Decode(text, out, error);
}

void ReplayFolder::Keep(const Replay& replay) {
  const fs::path folder = Path();
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::vector<long> numbers = RunNumbers(folder);
  const long number = numbers.empty() ? 1 : numbers.back() + 1;
  const std::string text = replay.Encode();
  const bool saved = WriteFile(RunFile(folder, number), text);
  // Read before best.replay is overwritten. A missing or invalid best gives way to the new run; an
  // equal score keeps the older one.
  const std::optional<Replay> best = Best();
  const bool newBest = saved && (!best || replay.score > best->score);
  if (newBest) WriteFile(folder / "best.replay", text);
  // Counts the new file too: with 20 older runs only i = 0 passes (0 + 20 < 21), so the oldest
  // goes. Adding on the left avoids an unsigned subtraction that would wrap when there are few
  // runs.
  for (size_t i = 0; i + kKeptRuns < numbers.size() + 1; ++i) fs::remove(RunFile(folder, numbers[i]), ec);
  engine::Trace::Event("replay_saved", {{"run", number}, {"score", replay.score}, {"bytes", text.size()},
                                        {"best", newBest}, {"saved", saved}});
}

std::optional<Replay> ReplayFolder::Best() { return ReadKept(fs::path(Path()) / "best.replay"); }

std::optional<Replay> ReplayFolder::Last() {
  const fs::path folder = Path();
  const std::vector<long> numbers = RunNumbers(folder);
  if (numbers.empty()) return std::nullopt;
  return ReadKept(RunFile(folder, numbers.back()));
}

}  // namespace Kelvaran
