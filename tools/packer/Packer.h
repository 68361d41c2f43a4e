// Turns asset source files into pack entries (see src/platform/store/PackFile.h).
//
// Resources: every input becomes one entry named after its file name without the extension. Kind
// "table" for .csv (trailing line breaks removed: a table must end with its last record), "json" for
// .json (checked to parse), "text" otherwise.
//
// Bundle:
//   name.png            sprite "name"; width and height from the PNG header (each at most
//                       engine::Sprite::kMaxSide)
//   name.sprite.json    optional placement of sprite "name": {"pixelsPerUnit", "pivot": [x, y],
//                       "border": [left, bottom, right, top]}
//   name.template.json  template "name" with that JSON data
//   anything else       text named after its file name without the extension (.json checked to parse)
//
// Resources take sprites as the bundle does (name.png with an optional name.sprite.json): the few the
// loading scene draws before the bundle is open. They are stored as banded pixels
// (platform/media/BandedPixels.h), the form quickest to decode, since the first frame waits for them.
//
// Any problem (unreadable file, duplicate name, malformed JSON or PNG) throws PackError naming the file.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/store/PackFile.h"

namespace packer {

struct PackError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::vector<engine::PackEntry> ResourceEntries(const std::vector<std::string>& inputs);
std::vector<engine::PackEntry> BundleEntries(const std::vector<std::string>& inputs);
// Reads resource entries as the game will: every table that a parser of the game reads through that
// parser, every animation controller through the engine's controller parser, and the screens' layouts,
// palette and camera frame through the scenes' readers. Throws PackError naming the file and, for a
// table, the row and column; for a layout, the object and the field. Every table a parser of the game
// reads must be among the entries.
void CheckResources(const std::vector<std::string>& inputs, const std::vector<engine::PackEntry>& entries);
// Writes the container atomically (temporary file, then rename), creating the folder.
void WritePack(const std::string& output, std::vector<engine::PackEntry> entries);

}  // namespace packer
