/*
 * Captures the screen in a routine that spans frames: the picture is requested, moved into tex at
 * the frame's end, written as a PNG and shared after a pause. The file at getPath() links the
 * steps, since sharing is given its path and hasSaved reads it back, neither looking at tex.
 */
#include "services/ScreenShot.h"

#include <memory>

#include "game/RuntimeGameobject.h"
#include "platform/core/Input.h"
#include "platform/core/Routine.h"
#include "platform/core/Trace.h"
#include "platform/media/PngReader.h"
#include "platform/services/Application.h"
#include "platform/services/ScreenGrab.h"
#include "services/AudioController.h"
#include "services/ShareImage.h"

namespace Kelvaran {

std::string ScreenShot::getPath() { return engine::Application::persistentDataPath() + "/screentoshare.png"; }

void ScreenShot::TakeNow() { StartRoutine(TakeNowRoutine()); }

engine::Routine ScreenShot::TakeNowRoutine() {
  AudioController::Play(&AudioController::cameraShot);
  // Asked now, answered once this frame is fully drawn; the routine picks it up at the frame's end.
  auto picture = std::make_shared<engine::RasterImage>();
  // The callback shares ownership of the picture, so it has somewhere valid to write even if the
  // routine has ended by then.
  engine::ScreenGrab::RequestFrame([picture](engine::RasterImage image) { *picture = std::move(image); });
  co_await engine::EndOfFrame{};
  tex = std::move(*picture);
  // Set after the move, which would overwrite it.
  tex.channels = 3;
  saveAsFile();
  co_await engine::Seconds(1.0f);
  GasconadeAction();
}

bool ScreenShot::saveAsFile() {
  std::string error;
  const bool ok = engine::PngWriter::WriteFile(getPath(), tex, engine::PngWriter::kFastLevel, &error);
  engine::Trace::Event("screenshot", {{"file", getPath()}, {"width", tex.width}, {"height", tex.height}, {"saved", ok}});
  return ok;
}

void ScreenShot::GasconadeAction() { ShareImage::Instance().ShareOsContentTypeImage(getPath()); }

void ScreenShot::ShaerLink() { ShareImage::Instance().ShareOsContentTypeText(); }

void ScreenShot::SaveToGallery() {
  engine::ScreenGrab::CaptureToFile(engine::Application::persistentDataPath() + "/Screenshot.png");
}

// Decodes the whole file, so a missing or damaged picture counts as not saved.
bool ScreenShot::hasSaved() const {
  const auto decoded = engine::PngReader::ReadFile(getPath());
  return decoded && decoded->valid();
}

}  // namespace Kelvaran
