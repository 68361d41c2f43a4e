// What a served file is, told by its extension: the Content-Type and whether compressing it pays.
#pragma once
#include <string_view>

namespace zorblast::server {

struct MediaType {
  const char* contentType;
  bool compressible;  // text and WebAssembly shrink; images and archives are compressed already
};

// By the file name's last extension, compared without case; unknown ones are opaque bytes.
MediaType MediaTypeOf(std::string_view fileName);

}  // namespace zorblast::server
