// Shares through Android "ACTION_SEND" intents: a picture with a greeting and the store link, or the
// greeting and the store link alone. The texts follow the system language (Korean or not), never the
// game's own language setting.
#pragma once
#include <string>

#include "data/Singleton.h"

namespace Kelvaran {

class ShareImage : public Singleton<ShareImage> {
 public:
  void ShareOsContentTypeImage(const std::string& path);
  void ShareOsContentTypeText();

  static std::string Subject(bool korean);
  // The greeting of a screenshot share or of a link share, with a line break and the store link.
  static std::string ImageText(bool korean);
  static std::string LinkText(bool korean);
  static bool SystemIsKorean();

 private:
  friend class Singleton<ShareImage>;
  ShareImage() = default;
};

}  // namespace Kelvaran
