// The short name a player shows on the boards: 2 to 12 characters of Latin letters, digits, Hangul
// syllables, '_', '-', '.', and single spaces between words. Nothing that could pass for markup, a
// control or a look-alike of another script reaches another player's screen.
#pragma once
#include <optional>
#include <string>

namespace zorblast::server::PlayerName {

constexpr size_t kMinCharacters = 2;
constexpr size_t kMaxCharacters = 12;

// Why `name` is refused, in words for the player; nullopt when it is fine.
std::optional<std::string> Fault(const std::string& name);

}  // namespace zorblast::server::PlayerName
