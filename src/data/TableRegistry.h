// Every table parser, so that the packer can run each packed table through its parser at build time
// (a malformed cell stops the build) and a test can do the same with the built pack. A parser registers
// itself from its .cpp at static initialisation:
//
//   namespace { const bool registered = TableRegistry::Add<CostumeInfoParser>("CostumeInfo"); }
//
// Registration happens only for parsers linked into the program; an executable that wants all of them
// links the game library whole (or references each parser).
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Kelvaran {

class TableRegistry {
 public:
  struct Entry {
    std::string assetName;
    // Touches the parser's Instance, which reads the table; throws TableError on a malformed cell.
    std::function<void()> load;
  };

  static bool Add(std::string assetName, std::function<void()> load);
  template <class Parser>
  static bool Add(std::string assetName) {
    return Add(std::move(assetName), [] { Parser::Instance(); });
  }
  static const std::vector<Entry>& Entries();
  // The parser of that packed table; nullptr when no parser reads it.
  static const Entry* Find(std::string_view assetName);

 private:
  static std::vector<Entry>& Mutable();
};

}  // namespace Kelvaran
