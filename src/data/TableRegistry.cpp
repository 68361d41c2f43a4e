#include "data/TableRegistry.h"

namespace Kelvaran {

// Function-local, so registrations from other files' static initialisers find it constructed.
std::vector<TableRegistry::Entry>& TableRegistry::Mutable() {
  static std::vector<Entry> entries;
  return entries;
}

bool TableRegistry::Add(std::string assetName, std::function<void()> load) {
  Mutable().push_back(Entry{std::move(assetName), std::move(load)});
  return true;
}

const std::vector<TableRegistry::Entry>& TableRegistry::Entries() { return Mutable(); }

const TableRegistry::Entry* TableRegistry::Find(std::string_view assetName) {
  for (const Entry& e : Mutable())
    if (e.assetName == assetName) return &e;
  return nullptr;
}

}  // namespace Kelvaran
