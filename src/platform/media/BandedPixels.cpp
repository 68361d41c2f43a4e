/*
 * Packs an image into separately deflated bands of rows and unpacks them in parallel. Encode
 * reorders the channels, takes row differences and compresses each band; Decode checks the sizes
 * through ReadHeader, turns the band table into offsets and undoes the steps. The decoding threads
 * share a band counter and a failure flag, and each band fills its own rows of the output.
 */
#include "platform/media/BandedPixels.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <thread>
#include <vector>

#include "platform/media/Sprite.h"

namespace engine {
namespace {
constexpr size_t kFixedHeader = 16;  // magic, width, height, bandRows

// Does no bounds check: the caller makes sure that four bytes exist at `at`. The bytes 01 02 00 00
// give 513.
uint32_t Read32(std::string_view b, size_t at) {
  uint32_t v = 0;
  for (size_t i = 4; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}
void Write32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Rounds up: height 130 with 64 rows a band gives (130 + 63) / 64 = 3 bands, the last of 2 rows.
int Bands(const BandedPixels::Header& h) { return (h.height + h.bandRows - 1) / h.bandRows; }

// Rows [from, to) of the band, as the bytes the format stores: blue, green, red, alpha a pixel.
void BgraRows(const RasterImage& image, int from, int to, std::vector<uint8_t>& out) {
  const size_t w = static_cast<size_t>(image.width);
  out.resize(static_cast<size_t>(to - from) * w * 4);
  uint8_t* o = out.data();
  for (int y = from; y < to; ++y)
    for (size_t x = 0; x < w; ++x, o += 4) {
      const uint8_t* p = image.at(static_cast<int>(x), y);
      o[0] = p[2];
      o[1] = p[1];
      o[2] = p[0];
      o[3] = image.channels == 4 ? p[3] : 0xff;
    }
}
}  // namespace

std::optional<BandedPixels::Header> BandedPixels::ReadHeader(std::string_view bytes) {
  if (bytes.size() < kFixedHeader || !Is(bytes)) return std::nullopt;
  const uint32_t w = Read32(bytes, 4), h = Read32(bytes, 8), band = Read32(bytes, 12);
  // A band taller than the image is refused, which is why Encode clamps bandRows to the height.
  if (w == 0 || h == 0 || w > static_cast<uint32_t>(Sprite::kMaxSide) || h > static_cast<uint32_t>(Sprite::kMaxSide) ||
      band == 0 || band > h)
    return std::nullopt;
  const Header header{static_cast<int>(w), static_cast<int>(h), static_cast<int>(band)};
  const size_t sizes = kFixedHeader + 4 * static_cast<size_t>(Bands(header));
  // The whole size table must be present before the loop below reads it.
  if (bytes.size() < sizes) return std::nullopt;
  size_t total = sizes;
  for (int i = 0; i < Bands(header); ++i) total += Read32(bytes, kFixedHeader + 4 * static_cast<size_t>(i));
  // The sum must match exactly, so both cut-off data and trailing bytes are refused.
  if (total != bytes.size()) return std::nullopt;
  return header;
}

std::optional<std::string> BandedPixels::Encode(const RasterImage& image, int bandRows) {
  if (!image.valid() || image.width > Sprite::kMaxSide || image.height > Sprite::kMaxSide || bandRows <= 0)
    return std::nullopt;
  const Header header{image.width, image.height, std::min(bandRows, image.height)};
  const size_t rowBytes = static_cast<size_t>(image.width) * 4;
  std::vector<std::string> bands;
  std::vector<uint8_t> raw;
  for (int from = 0; from < image.height; from += header.bandRows) {
    const int to = std::min(image.height, from + header.bandRows);
    BgraRows(image, from, to, raw);
    // Each row as its difference from the one above, from the bottom up so the rows above are still
    // plain: smooth art then deflates to little.
    for (size_t at = raw.size(); at-- > rowBytes;) raw[at] = static_cast<uint8_t>(raw[at] - raw[at - rowBytes]);
    // An upper bound for the buffer; compress2 replaces it with the real size, to which the band
    // is then cut.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string band(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(band.data()), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
      return std::nullopt;
    band.resize(size);
    bands.push_back(std::move(band));
  }
  std::string out(kMagic);
  Write32(out, static_cast<uint32_t>(header.width));
  Write32(out, static_cast<uint32_t>(header.height));
  Write32(out, static_cast<uint32_t>(header.bandRows));
  for (const auto& b : bands) Write32(out, static_cast<uint32_t>(b.size()));
  for (const auto& b : bands) out += b;
  return out;
}

bool BandedPixels::Decode(std::string_view bytes, uint32_t* out, unsigned threads) {
  const std::optional<Header> header = ReadHeader(bytes);
  if (!header) return false;
  const int bands = Bands(*header);
  const size_t rowBytes = static_cast<size_t>(header->width) * 4;
  // One entry more than there are bands, so band i spans offsets[i] to offsets[i + 1]. Two bands
  // of 100 and 50 bytes give 24, 124 and 174.
  std::vector<size_t> offsets(static_cast<size_t>(bands) + 1, kFixedHeader + 4 * static_cast<size_t>(bands));
  for (int i = 0; i < bands; ++i)
    offsets[static_cast<size_t>(i) + 1] = offsets[static_cast<size_t>(i)] + Read32(bytes, kFixedHeader + 4 * static_cast<size_t>(i));
  auto* pixels = reinterpret_cast<uint8_t*>(out);

  std::atomic<int> next{0};
  std::atomic<bool> ok{true};
  const auto work = [&] {
    // fetch_add hands each band to one thread. After a failure the others finish their band and
    // take no more.
    for (int i; (i = next.fetch_add(1)) < bands && ok.load(std::memory_order_relaxed);) {
      const int from = i * header->bandRows, to = std::min(header->height, from + header->bandRows);
      uint8_t* band = pixels + static_cast<size_t>(from) * rowBytes;
      const size_t size = static_cast<size_t>(to - from) * rowBytes;
      const auto at = offsets[static_cast<size_t>(i)];
      uLong in = static_cast<uLong>(offsets[static_cast<size_t>(i) + 1] - at);
      uLongf made = static_cast<uLongf>(size);
      // made and in come back as the bytes written and read; both must match, so a short band or
      // one with leftover input fails.
      if (uncompress2(band, &made, reinterpret_cast<const Bytef*>(bytes.data() + at), &in) != Z_OK || made != size ||
          in != offsets[static_cast<size_t>(i) + 1] - at) {
        ok = false;
        return;
      }
      // Runs top to bottom, the reverse of Encode, because the row above must already be restored.
      for (size_t j = rowBytes; j < size; ++j) band[j] = static_cast<uint8_t>(band[j] + band[j - rowBytes]);
      if constexpr (std::endian::native == std::endian::big)
        for (size_t j = 0; j < size; j += 4) {
          std::swap(band[j], band[j + 3]);
          std::swap(band[j + 1], band[j + 2]);
        }
    }
  };
  std::vector<std::thread> helpers;
  // Counts from 1 because the calling thread works too; with threads 0 or 1 no helper starts.
  for (unsigned t = 1; t < std::min<unsigned>(threads, static_cast<unsigned>(bands)); ++t) helpers.emplace_back(work);
  work();
  // The helpers use this function's locals by reference, so they must end before it returns.
  for (auto& t : helpers) t.join();
  return ok;
}

}  // namespace engine
