/*
 * Decodes PNG bytes into tightly packed 8-bit pixels by running libpng over the same memory twice.
 * The first pass only reads the header, so that Decode() can check the size and allocate; the
 * second fills row pointers into that allocation. A Source carries the input, the read position
 * and the error text through both passes, and libpng's callbacks reach it by pointer. ReadFile()
 * loads a file and hands its bytes to Decode().
 */
#include "platform/media/PngReader.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

struct Source {
  const unsigned char* data;
  size_t size;
  size_t offset;
  char message[256];
};

void Read(png_structp png, png_bytep out, png_size_t size) {
  auto* src = static_cast<Source*>(png_get_io_ptr(png));
  // The offset never passes the size, so the subtraction cannot wrap, while offset + size could
  // overflow.
  if (src->size - src->offset < size) png_error(png, "the data ends early");
  std::memcpy(out, src->data + src->offset, size);
  src->offset += size;
}
void OnError(png_structp png, png_const_charp message) {
  auto* src = static_cast<Source*>(png_get_error_ptr(png));
  std::snprintf(src->message, sizeof src->message, "%s", message);
  // libpng requires that an error handler does not return; this jumps to the setjmp in
  // DecodeInto(), after the message is saved.
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

struct Header {
  png_uint_32 width, height;
  int channels;
};

// Two passes around libpng's longjmp: the header first, then the rows into memory the caller sized.
// Only trivially destructible objects live in these frames.
bool DecodeInto(Source& src, Header& header, png_bytep* rows, size_t rowBytes) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, OnError, OnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // Errors raised below come back here with a nonzero setjmp result, so this one branch frees the
  // structs for them all.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, &src, Read);
  png_read_info(png, info);
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  // Makes the getters below report the format after the conversions above, which is the one the
  // rows will have.
  png_read_update_info(png, info);
  header.width = png_get_image_width(png, info);
  header.height = png_get_image_height(png, info);
  header.channels = png_get_channels(png, info);
  if (header.channels != 3 && header.channels != 4) png_error(png, "unexpected channel count");
  if (rows) {
    if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "row size mismatch");
    png_read_image(png, rows);
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

std::optional<RasterImage> PngReader::Decode(std::string_view bytes, std::string* error) {
  Source src{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0, {}};
  auto fail = [&]() -> std::optional<RasterImage> {
    if (error) *error = std::string("not a readable PNG: ") + (src.message[0] ? src.message : "out of memory");
    return std::nullopt;
  };
  // The length is tested first because the signature check reads 8 bytes.
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
    std::snprintf(src.message, sizeof src.message, "no PNG signature");
    return fail();
  }
  Header header{};
  if (!DecodeInto(src, header, nullptr, 0)) return fail();
  // Checked before allocating and in 64 bits, so a header with huge sides cannot wrap the product.
  // 8192x8192 is exactly 2^26 pixels and still passes.
  if (static_cast<uint64_t>(header.width) * header.height > (uint64_t{1} << 26)) {
    std::snprintf(src.message, sizeof src.message, "%ux%u is larger than any picture of this game",
                  static_cast<unsigned>(header.width), static_cast<unsigned>(header.height));
    return fail();
  }
  RasterImage image;
  image.width = static_cast<int>(header.width);
  image.height = static_cast<int>(header.height);
  image.channels = header.channels;
  image.pixels.resize(static_cast<size_t>(header.width) * header.height * static_cast<size_t>(header.channels));
  const size_t stride = static_cast<size_t>(header.width) * static_cast<size_t>(header.channels);
  std::vector<png_bytep> rows(header.height);
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = image.pixels.data() + y * stride;
  // The second pass starts a new libpng reader, which expects the signature again.
  src.offset = 0;
  if (!DecodeInto(src, header, rows.data(), stride)) return fail();
  return image;
}

std::optional<RasterImage> PngReader::ReadFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Decode(ss.str(), error);
}

}  // namespace engine
