/*
 * Encodes a raw picture as PNG in memory and optionally stores it on disk. Encode() checks the
 * picture, builds row pointers into its pixels and lets libpng append the compressed output to a
 * Sink, which also receives the error text. WriteFile() encodes first and touches the disk only
 * when that worked, then writes a neighbouring temporary file and renames it over the target.
 */
#include "platform/media/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

struct Sink {
  std::string bytes;
  char message[256] = {};
};

void Append(png_structp png, png_bytep data, png_size_t size) {
  static_cast<Sink*>(png_get_io_ptr(png))->bytes.append(reinterpret_cast<const char*>(data), size);
}
void NoFlush(png_structp) {}
void OnError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
  std::snprintf(sink->message, sizeof sink->message, "%s", message);
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; only trivially destructible objects live in this frame, so the
// jump skips no destructor.
bool EncodeInto(Sink& sink, const RasterImage& image, int level, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &sink, Append, NoFlush);
  png_set_compression_level(png, level);
  // Screen pictures gain little from filter search; "sub" alone is the fast choice at low levels.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, level <= 2 ? PNG_FILTER_SUB : PNG_ALL_FILTERS);
  // Any channel count but 4 is written as RGB, so this relies on Encode() having refused
  // everything except 3 and 4.
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               image.channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::optional<std::string> PngWriter::Encode(const RasterImage& image, int level, std::string* error) {
  if (!image.valid()) {
    if (error) *error = "the picture is malformed (size, channels or pixel count)";
    return std::nullopt;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(image.height));
  const size_t stride = static_cast<size_t>(image.width) * static_cast<size_t>(image.channels);
  // libpng's row type is not const, hence the cast; the rows point into the caller's picture and
  // nothing is copied.
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = const_cast<png_bytep>(image.pixels.data() + y * stride);
  Sink sink;
  // A starting guess of a quarter of the raw size: 540x960 RGB is 1,555,200 bytes, so 388,800 are
  // reserved. The string grows if that is too little.
  sink.bytes.reserve(stride * rows.size() / 4);
  if (!EncodeInto(sink, image, level < 0 ? 0 : (level > 9 ? 9 : level), rows.data())) {
    if (error) *error = std::string("libpng: ") + (sink.message[0] ? sink.message : "out of memory");
    return std::nullopt;
  }
  return std::move(sink.bytes);
}

bool PngWriter::WriteFile(const std::string& path, const RasterImage& image, int level, std::string* error) {
  auto bytes = Encode(image, level, error);
  if (!bytes) return false;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(path);
  // The error code is not read here: without the folder, the open below fails and the write
  // reports it.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // Kept in the target's own folder, so the rename stays within one directory.
  const fs::path temp = target.string() + ".part";
  {
    // The enclosing block closes the file before the rename.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()))) {
      if (error) *error = "cannot write " + temp.string();
      return false;
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    if (error) *error = "cannot rename " + temp.string() + " to " + path + ": " + ec.message();
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace engine
