// Game data that the installation should hold but does not, or holds broken: a missing or unreadable
// pack, a table with a malformed cell, an animation controller that does not parse. Nothing can go on
// without it, so the runner ends the game with the message (one line) and exit code 1.
#pragma once
#include <stdexcept>
#include <string>

namespace engine {

class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
