// This installation's id: 32 lowercase hexadecimal digits that the coupon request carries, so that the
// server can answer a repeated request of the same install with its first answer. Drawn once from the
// system's random source, never from the seeded game generator (two installs must not share one), and
// kept in the profile ("install_id").
#pragma once
#include <string>
#include <string_view>

namespace Kelvaran {

class InstallId {
 public:
  static constexpr size_t LENGTH = 32;

  // The stored id; a missing or damaged one is drawn afresh and stored first.
  static std::string Get();
  static bool IsWellFormed(std::string_view id);
};

}  // namespace Kelvaran
