// Screen capture for sharing: TakeNow captures the frame in which it was asked for (read once that frame
// is fully drawn), saves it as "/screentoshare.png" in the persistent data folder and shares it a
// second later; SaveToGallery only writes the screen to "/Screenshot.png".
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/media/PngWriter.h"

namespace Kelvaran {

class ScreenShot : public engine::Component {
 public:
  void TakeNow();
  void ShaerLink();
  void SaveToGallery();
  static std::string getPath();
  const engine::RasterImage& getTexture2D() const { return tex; }
  // Writes tex to getPath() through a temporary file and a rename, so a share never sends half a file.
  bool saveAsFile();
  void GasconadeAction();
  bool hasSaved() const;

  // The last capture: the screen's size, 24-bit RGB.
  engine::RasterImage tex;

 protected:
  bool WantsUpdate() const override { return false; }

 private:
  engine::Routine TakeNowRoutine();
};

}  // namespace Kelvaran
