// CameraFrame: what the world camera shows (assets/layouts/camera.json, packed as "camera"), shared by
// the scenes and the art previews: {"centerY": <world y of the picture's centre>, "halfHeight": <half the
// picture's height in world units>}; the width follows from the 9:16 picture.
#pragma once
#include <string_view>

namespace scenes {

struct CameraFrame {
  static constexpr const char* kFile = "camera.json";

  float centerY = 0;
  float halfHeight = 1;

  // Throws engine::DataError naming the file and the field.
  static CameraFrame Parse(std::string_view text);
  // The packed frame; throws engine::DataError when it is missing or broken.
  static CameraFrame Load();
};

}  // namespace scenes
