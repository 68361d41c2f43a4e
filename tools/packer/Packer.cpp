/*
 * Turns lists of asset files into named pack entries, checks them and writes them out as one
 * container. ResourceEntries and BundleEntries first collect the sprite placements, then walk the
 * inputs; a sprite takes its placement out of that shared map, so whatever is left at the end has
 * no picture and is an error. CheckResources takes the finished resource entries through an
 * in-memory write and parse, and serves the result to the game's parsers. WritePack comes last, so
 * a faulty input stops the run before the output is touched. Failures found here are thrown as
 * PackError.
 */
#include "packer/Packer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/TableRegistry.h"
#include "platform/anim/AnimatorController.h"
#include "platform/media/BandedPixels.h"
#include "platform/media/PngReader.h"
#include "platform/media/Sprite.h"
#include "platform/store/DataError.h"
#include "platform/store/Resources.h"
#include "scenes/CameraFrame.h"
#include "scenes/Layout.h"
#include "scenes/Palette.h"

namespace packer {
namespace {
namespace fs = std::filesystem;

// Animation controllers are packed as "<controller>.anim" (from <controller>.anim.json), screen layouts
// as "<screen>.layout" (from <screen>.layout.json).
const std::string kControllerSuffix = ".anim";
// Entry names drop only the last extension: "lobby.layout.json" becomes "lobby.layout", so this
// suffix can still be recognised in the name.
const std::string kLayoutSuffix = ".layout";

bool EndsWith(const std::string& s, const std::string& suffix) {
  // The length test must come first: the sizes are unsigned, so with a shorter s the subtraction
  // would wrap round to a huge offset and compare would throw.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps the bytes as they are on disk; newline translation on some platforms would
  // corrupt a PNG.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  if (!in || !(bytes << in.rdbuf()) || in.bad()) {
    // An empty file reads as a failed stream insertion; tell it apart from an unreadable one.
    std::error_code ec;
    if (in && fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0) return {};
    throw PackError(path + ": cannot read the file");
  }
  return std::move(bytes).str();
}

// Adds the file's path to the parser's message, which knows only the text. Some callers drop the
// returned value and use the call purely as a check.
nlohmann::json ParseJson(const std::string& path, const std::string& text) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw PackError(path + ": not valid JSON: " + e.what());
  }
}

// Names must be unique across all inputs of one pack; the error names both files.
class NameSet {
 public:
  void Claim(const std::string& name, const std::string& path) {
    // emplace leaves an existing element alone, so on a clash it->second is still the file that
    // claimed the name first.
    auto [it, fresh] = owners_.emplace(name, path);
    if (!fresh) throw PackError(path + ": duplicate asset name \"" + name + "\" (also " + it->second + ")");
  }

 private:
  std::map<std::string, std::string> owners_;
};

// Needs at + 4 bytes to be present; PngSize checks the length before calling.
uint32_t BigEndian32(const std::string& b, size_t at) {
  uint32_t v = 0;
  // The cast matters where char is signed: a byte such as 0x89 would otherwise be sign-extended
  // and set all the higher bits. Bytes 00 00 01 2C give 0x12C, which is 300.
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// The PNG signature followed by the IHDR chunk, which carries the size.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path, const std::string& bytes) {
  static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
  // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type at
  // offset 12, then width at 16 and height at 20. The size test comes first so that the later
  // reads stay inside the string.
  if (bytes.size() < 24 || bytes.compare(0, 8, kSignature) != 0 || bytes.compare(12, 4, "IHDR") != 0)
    throw PackError(path + ": not a PNG image");
  const uint32_t width = BigEndian32(bytes, 16), height = BigEndian32(bytes, 20);
  if (width > engine::Sprite::kMaxSide || height > engine::Sprite::kMaxSide)
    throw PackError(path + ": a PNG of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels; a sprite's side is at most " + std::to_string(engine::Sprite::kMaxSide));
  return {width, height};
}

// Starts from defaults and lets the placement file replace them key by key; a null placementPath
// means the defaults stand.
nlohmann::json SpriteMeta(const std::string& pngPath, const std::string& png, const std::string* placementPath) {
  const auto [width, height] = PngSize(pngPath, png);
  nlohmann::json meta = {{"width", width}, {"height", height}, {"pixelsPerUnit", 100.0},
                         {"pivot", {0.5, 0.5}}, {"border", {0, 0, 0, 0}}};
  if (!placementPath) return meta;
  const nlohmann::json placement = ParseJson(*placementPath, ReadFile(*placementPath));
  if (!placement.is_object()) throw PackError(*placementPath + ": expected a JSON object");
  const auto numbers = [&](const nlohmann::json& v, size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (const auto& x : v)
      if (!x.is_number()) return false;
    return true;
  };
  for (const auto& [key, value] : placement.items()) {
    // is_number guards get<double>, which throws on a value of another type. A key outside these
    // three is refused, so a misspelt one is reported and a placement can't override the width and
    // height taken from the PNG.
    const bool ok = (key == "pixelsPerUnit" && value.is_number() && value.get<double>() > 0) ||
                    (key == "pivot" && numbers(value, 2)) || (key == "border" && numbers(value, 4));
    if (!ok)
      throw PackError(*placementPath + ": \"" + key +
                      "\" is not one of pixelsPerUnit (> 0), pivot ([x, y]), border ([left, bottom, right, top])");
    meta[key] = value;
  }
  return meta;
}

// name -> its .sprite.json, for every placement among the inputs.
std::map<std::string, std::string> Placements(const std::vector<std::string>& inputs) {
  std::map<std::string, std::string> placements;
  for (const auto& path : inputs) {
    const std::string file = fs::path(path).filename().string();
    // 12 is the length of ".sprite.json": "hero.sprite.json" has 16 characters, which leaves
    // "hero", the same name SpriteEntry gets from "hero.png".
    if (EndsWith(file, ".sprite.json")) placements[file.substr(0, file.size() - 12)] = path;
  }
  return placements;
}

engine::PackEntry SpriteEntry(const std::string& path, std::map<std::string, std::string>& placements) {
  engine::PackEntry e{fs::path(path).stem().string(), "sprite", "", ReadFile(path)};
  auto placement = placements.find(e.name);
  e.meta = SpriteMeta(path, e.data, placement == placements.end() ? nullptr : &placement->second).dump();
  // Erasing marks the placement as used, which NoLonelyPlacement relies on. It has to follow the
  // SpriteMeta call, which holds a pointer into this element.
  if (placement != placements.end()) placements.erase(placement);
  return e;
}

// The loading scene's sprites are drawn before anything else, the backdrop's megabytes among them:
// stored as banded pixels they decode on several threads, several times faster than their PNG.
void StoreBanded(const std::string& path, engine::PackEntry& e) {
  std::string error;
  const auto image = engine::PngReader::Decode(e.data, &error);
  if (!image) throw PackError(path + ": " + error);
  auto banded = engine::BandedPixels::Encode(*image);
  if (!banded) throw PackError(path + ": a picture that cannot be stored as banded pixels");
  // Only the data changes form; the meta was already computed from the PNG header, which is gone
  // after this line.
  e.data = std::move(*banded);
}

void NoLonelyPlacement(const std::map<std::string, std::string>& placements) {
  if (!placements.empty())
    throw PackError(placements.begin()->second + ": no sprite \"" + placements.begin()->first + ".png\" beside it");
}
}  // namespace

std::vector<engine::PackEntry> ResourceEntries(const std::vector<std::string>& inputs) {
  auto placements = Placements(inputs);
  std::vector<engine::PackEntry> entries;
  NameSet names;
  for (const auto& path : inputs) {
    const fs::path p(path);
    if (EndsWith(p.filename().string(), ".sprite.json")) continue;
    engine::PackEntry e = p.extension() == ".png" ? SpriteEntry(path, placements)
                                                  : engine::PackEntry{p.stem().string(), "text", "", ReadFile(path)};
    // Names carry no extension, so "shop.csv" and "shop.json" clash here. Claiming before
    // StoreBanded reports a duplicate without first decoding the picture.
    names.Claim(e.name, path);
    if (p.extension() == ".png") StoreBanded(path, e);
    if (p.extension() == ".csv") {
      e.kind = "table";
      while (!e.data.empty() && (e.data.back() == '\n' || e.data.back() == '\r')) e.data.pop_back();
    } else if (p.extension() == ".json") {
      e.kind = "json";
      // Only a check: the entry keeps the file's own text, not a reserialised form.
      ParseJson(path, e.data);
    }
    entries.push_back(std::move(e));
  }
  NoLonelyPlacement(placements);
  return entries;
}

std::vector<engine::PackEntry> BundleEntries(const std::vector<std::string>& inputs) {
  auto placements = Placements(inputs);
  std::vector<engine::PackEntry> entries;
  NameSet names;
  for (const auto& path : inputs) {
    const fs::path p(path);
    const std::string file = p.filename().string();
    if (EndsWith(file, ".sprite.json")) continue;
    // Unlike in ResourceEntries, a sprite's data stays the PNG file's own bytes.
    engine::PackEntry e = p.extension() == ".png" ? SpriteEntry(path, placements)
                                                  : engine::PackEntry{p.stem().string(), "text", "", ReadFile(path)};
    if (EndsWith(file, ".template.json")) {
      e.kind = "template";
      // The stem would be "card.template"; cutting the 14 characters of ".template.json" leaves
      // "card". This must precede Claim, so that "card.template.json" and "card.png" are seen as a
      // clash.
      e.name = file.substr(0, file.size() - 14);
      ParseJson(path, e.data);
    } else if (p.extension() == ".json") {
      ParseJson(path, e.data);
    }
    names.Claim(e.name, path);
    entries.push_back(std::move(e));
  }
  NoLonelyPlacement(placements);
  return entries;
}

// Expects entries built by ResourceEntries from these same inputs, since messages find an entry's
// file by its name.
void CheckResources(const std::vector<std::string>& inputs, const std::vector<engine::PackEntry>& entries) {
  std::map<std::string, std::string> sources;  // entry name -> input file, for the messages
  for (const auto& path : inputs)
    if (!EndsWith(path, ".sprite.json")) sources[fs::path(path).stem().string()] = path;
  const auto source = [&](const std::string& name) {
    auto it = sources.find(name);
    return it == sources.end() ? name : it->second;
  };

  // The game's parsers read from the pack as it will be written, exactly as they read the installed one.
  std::string error;
  auto bytes = engine::PackFile::Write(entries, &error);
  if (!bytes) throw PackError(error);
  auto pack = engine::PackFile::Parse(std::move(*bytes), &error);
  if (!pack) throw PackError(error);
  // The table loaders called below are handed no data, so the pack must be served before the first
  // of them runs.
  engine::Resources::Serve(std::move(pack));

  // Layouts name the palette's colours; a pack with layouts needs the palette.
  std::optional<scenes::Palette> palette;
  // Runs one reader and turns its DataError into a PackError that starts with the input file;
  // other exceptions pass through unchanged.
  const auto checked = [&](const std::string& name, const auto& read) {
    try {
      read();
    } catch (const engine::DataError& t) {
      throw PackError(source(name) + ": " + t.what());
    }
  };
  // A pass of its own, so the palette is ready whatever the input order: "lobby.layout" may well
  // come before "palette".
  for (const auto& e : entries) {
    if (e.name == "palette") checked(e.name, [&] { palette = scenes::Palette::Parse(e.data); });
    if (e.name == "camera") checked(e.name, [&] { scenes::CameraFrame::Parse(e.data); });
  }
  for (const auto& e : entries) {
    if (EndsWith(e.name, kLayoutSuffix)) {
      if (!palette) throw PackError(source(e.name) + ": a layout needs palette.json among the inputs");
      checked(e.name, [&] { scenes::Layout::Parse(e.name + ".json", e.data, *palette); });
    } else if (const Kelvaran::TableRegistry::Entry* parser = Kelvaran::TableRegistry::Find(e.name)) {
      // By name, whatever the file's extension: the game's parser reads the entry of that name. The text
      // tables of the localisation service have no parser of their own.
      checked(e.name, parser->load);
    } else if (EndsWith(e.name, kControllerSuffix)) {
      // "hero.anim" is handed to the parser as "hero". This parser reports failure through its
      // result instead of throwing, so it doesn't go through checked.
      const std::string name = e.name.substr(0, e.name.size() - kControllerSuffix.size());
      const auto parsed = engine::AnimatorController::Parse(e.data, name);
      if (!parsed) throw PackError(source(e.name) + ": " + parsed.error);
    }
  }
  // The game reads every table at start; one left out would end it there.
  for (const auto& table : Kelvaran::TableRegistry::Entries())
    if (!sources.contains(table.assetName))
      throw PackError("no input holds the table \"" + table.assetName + "\" (" + table.assetName +
                      ".csv), which the game reads");
  // Withdraws the pack only after the last parser has run.
  engine::Resources::Serve(std::nullopt);
}

void WritePack(const std::string& output, std::vector<engine::PackEntry> entries) {
  std::string error;
  // The whole container is built in memory first, so a failure here leaves the disk as it was.
  auto bytes = engine::PackFile::Write(std::move(entries), &error);
  if (!bytes) throw PackError(output + ": " + error);
  std::error_code ec;
  const fs::path out(output);
  // The error code isn't examined: if the folder can't be made, opening the temporary file below
  // fails and reports it.
  if (out.has_parent_path()) fs::create_directories(out.parent_path(), ec);
  // Placed beside the output so that the rename stays within one file system.
  const std::string temp = output + ".tmp";
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    // The explicit flush brings out late errors, such as a full disk, while the old output is
    // still in place. The enclosing block then closes the file before the rename, which Windows
    // needs.
    if (!f || !f.write(bytes->data(), static_cast<std::streamsize>(bytes->size())) || !f.flush())
      throw PackError(output + ": cannot write the pack");
  }
  fs::rename(temp, output, ec);
  if (ec) throw PackError(output + ": cannot write the pack: " + ec.message());
}

}  // namespace packer
