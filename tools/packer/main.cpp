// zorblast-pack: builds the packed resources and the asset bundle from asset sources.
//
//   zorblast-pack resources --output <file> [<input>...]
//   zorblast-pack bundle    --output <file> [<input>...]
//
// Resources are read through the game's own table and controller parsers before they are written.
// Exits with 1 and one line naming the offending file on any bad input, so the build stops there.
#include <cstdio>
#include <string>
#include <vector>

#include "packer/Packer.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 3 || (args[0] != "resources" && args[0] != "bundle") || args[1] != "--output") {
    std::fprintf(stderr, "usage: zorblast-pack resources|bundle --output <file> [<input>...]\n");
    return 2;
  }
  const std::vector<std::string> inputs(args.begin() + 3, args.end());
  try {
    auto entries = args[0] == "resources" ? packer::ResourceEntries(inputs) : packer::BundleEntries(inputs);
    if (args[0] == "resources") packer::CheckResources(inputs, entries);
    packer::WritePack(args[2], std::move(entries));
  } catch (const packer::PackError& e) {
    std::fprintf(stderr, "zorblast-pack: error: %s\n", e.what());
    return 1;
  }
  return 0;
}
