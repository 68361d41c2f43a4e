// The configuration document the server hands to the game, checked once when it is loaded with the
// rules the game applies when it reads it (a value of the wrong kind makes the game stop reading at
// that key), and the wave pattern with the game's own validator. Answers are put together from two
// pre-written texts, so a request costs a clock read and a string concatenation.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zorblast::server {

class ConfigDocument {
 public:
  // The largest /config answer the game reads.
  static constexpr size_t kMaxAnswerBytes = 1u << 20;

  // The document in `text`; nullptr with *error naming the fault ("/wave_pattern/0/1/0/term must be
  // ...") when the game would not accept it.
  static std::shared_ptr<const ConfigDocument> FromText(const std::string& text, std::string* error);
  static std::shared_ptr<const ConfigDocument> Load(const std::string& path, std::string* error);

  // The answer to /config: "timestamp" first, then the document; "wave_pattern" and "wave_version"
  // only when the client's version is absent or differs from the served one.
  std::string Render(std::optional<int64_t> clientVersion, int64_t now) const;
  int64_t waveVersion() const { return waveVersion_; }

 private:
  int64_t waveVersion_ = 0;
  std::string withPattern_;     // members after "timestamp", without braces
  std::string withoutPattern_;
};

}  // namespace zorblast::server
