/*
 * Returns the profile's id while it passes IsWellFormed, and otherwise builds and stores a
 * replacement, so that later calls find the same one.
 */
#include "startup/InstallId.h"

#include <random>

#include "data/GameProperty.h"

namespace Kelvaran {

bool InstallId::IsWellFormed(std::string_view id) {
  if (id.size() != LENGTH) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string InstallId::Get() {
  GameProperty& profile = GameProperty::Instance();
  std::string id = profile.GetInstallID();
  if (IsWellFormed(id)) return id;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::random_device device;
  id.clear();
  while (id.size() < LENGTH) {
    // Lowest four bits first: a draw of 0x1f adds "f1000000", and four draws fill the id.
    const unsigned bits = device();
    // Eight digits from each 32-bit draw.
    for (int shift = 0; shift < 32 && id.size() < LENGTH; shift += 4) id.push_back(kDigits[(bits >> shift) & 0xF]);
  }
  profile.SetInstallID(id);
  return id;
}

}  // namespace Kelvaran
