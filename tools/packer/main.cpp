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

#include "cli/CommandLine.h"
#include "packer/Packer.h"

namespace {
constexpr const char* kHelp = R"(usage: zorblast-pack resources|bundle --output FILE [INPUT...]

  resources        pack tables, layouts and animation controllers into FILE (each read by the game's
                   own parser first)
  bundle           pack the bundle's sprites and templates into FILE
  --output FILE    the pack to write
  --help           this text
  --version        the version of the build

exit codes: 0 packed; 1 an input is faulty (one line names it); 2 the command line is malformed
)";
}  // namespace

int main(int argc, char** argv) {
  CLI::App app("zorblast-pack");
  cli::Prepare(app, [] { return std::string(kHelp); });
  std::string kind, output;
  std::vector<std::string> inputs;
  app.add_option("kind", kind)->check(CLI::Validator(
      [](const std::string& v) {
        if (v != "resources" && v != "bundle") throw cli::Refusal("the first word is resources or bundle, not '" + v + "'");
        return std::string();
      },
      "resources|bundle"));
  cli::AddValue(app, "--output", "FILE", [&](const std::string& v) { output = v; })->required();
  app.add_option("inputs", inputs)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  if (const int code = cli::ParseOrExit(app, {argv + 1, argv + argc}, "zorblast-pack"); code >= 0) return code;
  if (kind.empty()) {
    std::fprintf(stderr, "zorblast-pack: name what to pack: resources or bundle (see --help)\n");
    return cli::kMalformed;
  }
  try {
    auto entries = kind == "resources" ? packer::ResourceEntries(inputs) : packer::BundleEntries(inputs);
    if (kind == "resources") packer::CheckResources(inputs, entries);
    packer::WritePack(output, std::move(entries));
  } catch (const packer::PackError& e) {
    std::fprintf(stderr, "zorblast-pack: error: %s\n", e.what());
    return 1;
  }
  return 0;
}
