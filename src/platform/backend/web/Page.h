// What the game learns from the page it runs in.
#pragma once
#include <string>

namespace engine::web {

class Page {
 public:
  // "scheme://host[:port]" of the page: the server the game talks to is the one that served it.
  static std::string Origin();
};

}  // namespace engine::web
