// MD5 digest (RFC 1321) of raw bytes, as the profile's check values need it.
#pragma once
#include <string>
#include <string_view>

namespace engine {

// 32 lowercase hexadecimal digits, two per byte, most significant digit first.
std::string Md5Hex(std::string_view bytes);

}  // namespace engine
