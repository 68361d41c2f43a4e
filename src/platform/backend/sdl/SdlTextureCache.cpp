#include "platform/backend/sdl/SdlTextureCache.h"

#include <SDL_image.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace engine {
namespace {
// Frames between two look-ups of a name the source did not have.
constexpr long long kRetryFrames = 30;
// Levels stop before they get this small: tiny sprites gain nothing from them.
constexpr int kSmallestLevel = 8;
// Sized copies per sprite, and frames a copy may go undrawn before it is dropped.
constexpr size_t kSizedPerSprite = 6;
constexpr long long kSizedKeepFrames = 240;
constexpr int kLargestSized = 4096;

using Pixels = PixelRows;  // ARGB8888, rows top to bottom

// Runs rows(from, to) over [0, h) in a few slices at once for a big picture: most of the time of a
// backdrop's conversion is the first touch of its megabytes, which the kernel does as fast on several
// cores as on one. The loading backdrop's preparation is what the first frame waits for.
template <typename Rows>
void InSlices(int h, size_t pixels, Rows rows) {
  constexpr size_t kSliced = 512 * 1024;
  const int slices = pixels < kSliced ? 1 : 4;
  std::vector<std::thread> others;
  for (int i = 1; i < slices; ++i) others.emplace_back([&, i] { rows(h * i / slices, h * (i + 1) / slices); });
  rows(0, h / slices);
  for (auto& t : others) t.join();
}

// A half-size level by a 2x2 box filter weighted by alpha, so transparent texels (whose colour is
// arbitrary, often black) do not darken the edges. Odd sizes repeat the last row or column.
Pixels HalfSize(const Pixels& src, int w, int h, int& outW, int& outH) {
  outW = (w + 1) / 2;
  outH = (h + 1) / 2;
  Pixels out(static_cast<size_t>(outW) * static_cast<size_t>(outH));  // unwritten: every texel is below
  InSlices(outH, out.size(), [&](int from, int to) {
  for (int y = from; y < to; ++y) {
    const int y0 = 2 * y, y1 = std::min(2 * y + 1, h - 1);
    for (int x = 0; x < outW; ++x) {
      const int x0 = 2 * x, x1 = std::min(2 * x + 1, w - 1);
      const uint32_t p[4] = {src[static_cast<size_t>(y0 * w + x0)], src[static_cast<size_t>(y0 * w + x1)],
                             src[static_cast<size_t>(y1 * w + x0)], src[static_cast<size_t>(y1 * w + x1)]};
      if ((p[0] & p[1] & p[2] & p[3]) >> 24 == 0xff) {
        // Four opaque texels: the weighted mean below is then the rounded plain mean, without its
        // divisions (a backdrop is all such quads).
        const auto mean = [&](int shift) {
          uint32_t sum = 2;
          for (uint32_t q : p) sum += (q >> shift) & 0xff;
          return (sum / 4) << shift;
        };
        out[static_cast<size_t>(y * outW + x)] = 0xff000000u | mean(16) | mean(8) | mean(0);
        continue;
      }
      uint32_t a = 0, r = 0, g = 0, b = 0;
      for (uint32_t q : p) {
        const uint32_t qa = q >> 24;
        a += qa;
        r += ((q >> 16) & 0xff) * qa;
        g += ((q >> 8) & 0xff) * qa;
        b += (q & 0xff) * qa;
      }
      uint32_t v;
      if (a > 0) {
        v = ((a + 2) / 4) << 24 | ((r + a / 2) / a) << 16 | ((g + a / 2) / a) << 8 | ((b + a / 2) / a);
      } else {
        // Invisible, but a filter may still read its colour: keep the bled one.
        uint32_t rr = 0, gg = 0, bb = 0;
        for (uint32_t q : p) {
          rr += (q >> 16) & 0xff;
          gg += (q >> 8) & 0xff;
          bb += q & 0xff;
        }
        v = (rr / 4) << 16 | (gg / 4) << 8 | (bb / 4);
      }
      out[static_cast<size_t>(y * outW + x)] = v;
    }
  }
  });
  return out;
}

// Transparent pixels take the colour of their visible neighbours (their alpha stays 0): a filter that
// reads across an edge then blends toward the edge's colour instead of toward black.
void BleedEdges(Pixels& px, int w, int h) {
  const Pixels src = px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (src[static_cast<size_t>(y * w + x)] >> 24) continue;
      uint32_t r = 0, g = 0, b = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const uint32_t q = src[static_cast<size_t>(ny * w + nx)];
          if (!(q >> 24)) continue;
          r += (q >> 16) & 0xff;
          g += (q >> 8) & 0xff;
          b += q & 0xff;
          ++n;
        }
      if (n) px[static_cast<size_t>(y * w + x)] = (r / n) << 16 | (g / n) << 8 | (b / n);
    }
}

// Worker threads of a preload: the cores the main thread leaves, a few at most.
unsigned DecodeThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u);
}

// The decoded PNG's pixels as ARGB8888, in one pass for the byte orders SDL_image gives (red, green,
// blue and maybe alpha): a backdrop is megabytes, and the general conversion (a surface, then a copy
// out of it) doubles the first frame's wait for it. Empty when the surface does not convert.
Pixels ToArgb(SDL_Surface* s) {
  const Uint32 format = s->format->format;
  const size_t w = static_cast<size_t>(s->w), h = static_cast<size_t>(s->h);
  const bool rgb = format == SDL_PIXELFORMAT_RGB24, rgba = format == SDL_PIXELFORMAT_RGBA32;
  if ((rgb || rgba) && !SDL_HasColorKey(s) && !SDL_MUSTLOCK(s)) {
    Pixels out(w * h);  // unwritten: each slice below first touches its own rows
    const size_t step = rgb ? 3 : 4;
    InSlices(static_cast<int>(h), w * h, [&](int from, int to) {
      for (size_t y = static_cast<size_t>(from); y < static_cast<size_t>(to); ++y) {
        const auto* in = static_cast<const uint8_t*>(s->pixels) + y * static_cast<size_t>(s->pitch);
        uint32_t* row = out.data() + y * w;
        for (size_t x = 0; x < w; ++x, in += step)
          row[x] = static_cast<uint32_t>(rgb ? 0xff : in[3]) << 24 | static_cast<uint32_t>(in[0]) << 16 |
                   static_cast<uint32_t>(in[1]) << 8 | in[2];
      }
    });
    return out;
  }
  // Palettes, colour keys and the rest: SDL's conversion.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return {};
  Pixels out;
  out.reserve(w * h);
  SDL_LockSurface(argb);
  for (size_t y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        y * static_cast<size_t>(argb->pitch));
    out.insert(out.end(), row, row + w);
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return out;
}

// Rows of a waiting level uploaded at a time: a full-size backdrop is megabytes, more than a frame's
// upload budget, and a level uploaded whole would hold its frame up.
constexpr int kBandRows = 64;

SDL_Texture* Blank(SDL_Renderer* renderer, int w, int h) {
  SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

SDL_Texture* Upload(SDL_Renderer* renderer, const Pixels& pixels, int w, int h) {
  SDL_Texture* t = Blank(renderer, w, h);
  if (t) SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
  return t;
}

// Rows [from, to) of the level's pixels into the texture.
void UploadRows(SDL_Texture* t, const Pixels& pixels, int w, int from, int to) {
  const SDL_Rect band{0, from, w, to - from};
  SDL_UpdateTexture(t, &band, pixels.data() + static_cast<size_t>(from) * static_cast<size_t>(w), w * 4);
}
}  // namespace

int SpriteTexture::LevelFor(float scale) const {
  if (levels.size() <= 1 || !(scale > 0)) return 0;
  // A little magnification of a smaller level looks better than minifying the larger one by almost 2.
  const int k = static_cast<int>(std::floor(std::log2(1.0f / scale) + 0.2f));
  return std::clamp(k, 0, static_cast<int>(levels.size()) - 1);
}

SDL_Point SpriteTexture::LevelSize(int level) const {
  int w = width, h = height;
  for (int i = 0; i < level; ++i) {
    w = (w + 1) / 2;
    h = (h + 1) / 2;
  }
  return {w, h};
}

SDL_Rect SpriteTexture::ScaledRect(SDL_Rect r, int level) const {
  if (level == 0) return r;
  const SDL_Point size = LevelSize(level);
  const float sx = static_cast<float>(size.x) / static_cast<float>(width);
  const float sy = static_cast<float>(size.y) / static_cast<float>(height);
  const int x0 = static_cast<int>(std::lround(static_cast<float>(r.x) * sx));
  const int y0 = static_cast<int>(std::lround(static_cast<float>(r.y) * sy));
  const int x1 = static_cast<int>(std::lround(static_cast<float>(r.x + r.w) * sx));
  const int y1 = static_cast<int>(std::lround(static_cast<float>(r.y + r.h) * sy));
  return {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
}

void SdlTextureCache::SetSource(SpriteSource source) {
  Clear();
  source_ = std::move(source);
}

void SdlTextureCache::Clear() {
  {
    std::lock_guard lock(mutex_);
    ++generation_;
    jobs_.clear();
    done_.clear();
  }
  if (partial_) {
    for (SDL_Texture* level : partial_->levels) SDL_DestroyTexture(level);
    if (partial_->filling) SDL_DestroyTexture(partial_->filling);
  }
  partial_.reset();
  uploading_.reset();
  // Early preparations hold no renderer resources: they stay, the rest of the preload is forgotten.
  preloading_.clear();
  for (const auto& e : early_) preloading_.insert(e.first);
  preloadFinished_ = preloadAsked_ - early_.size();
  filling_.clear();
  for (auto& [name, t] : textures_) {
    if (t->filling) SDL_DestroyTexture(t->filling);
    for (SDL_Texture* level : t->levels)
      if (level) SDL_DestroyTexture(level);
    for (SDL_Texture* level : t->mirrored)
      if (level) SDL_DestroyTexture(level);
    for (auto& c : t->sized)
      if (c.texture) SDL_DestroyTexture(c.texture);
  }
  textures_.clear();
  misses_.clear();
}

SdlTextureCache::~SdlTextureCache() {
  StopWorkers();
  Clear();
}

namespace {
// Heap memory being touched by a worker for the uploads to come (see SdlTextureCache::Warm).
struct WarmBatch {
  std::vector<std::pair<void*, size_t>> blocks;
  std::atomic<size_t> touched{0};  // blocks the worker is done with, in order
  size_t freed = 0;
};
// Whether pages inside the block are in memory: a block carved out of memory an earlier batch warmed
// (freed into the heap, not yet taken by a texture). Its ends are touched either way: the heap keeps
// its bookkeeping there.
bool Resident(void* block, size_t size) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<uintptr_t>(block);
  for (const uintptr_t at : {start + size / 4, start + size / 2, start + size / 4 * 3}) {
    unsigned char in = 0;
    if (mincore(reinterpret_cast<void*>(at & ~(page - 1)), 1, &in) != 0 || !(in & 1)) return false;
  }
  return true;
}

// Never destroyed: a worker may still be at its batch when the process ends.
std::vector<std::shared_ptr<WarmBatch>>& WarmBatches() {
  static auto* batches = new std::vector<std::shared_ptr<WarmBatch>>;
  return *batches;
}
}  // namespace

void SdlTextureCache::Warm(size_t pixels) {
  if (pixels == 0) return;
  // Once per process: blocks up to 32 MB (a backdrop level is 11) come from the heap, and what is freed
  // stays there to be handed out again instead of going back to the system.
  static const bool tuned = [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return true;
  }();
  (void)tuned;
  // The levels below the full size add a third, and the frames' own allocations share the memory: a
  // half more and a block. The blocks stay under the heap's limit.
  constexpr size_t kBlock = 16u << 20;
  size_t bytes = std::min<size_t>(pixels * 6 + kBlock, 512u << 20);
  auto batch = std::make_shared<WarmBatch>();
  // Warm memory the heap hands out again stays free for the uploads: held by this batch it would wait
  // for the worker.
  std::vector<void*> warmAlready;
  for (size_t size; bytes > 0 && warmAlready.size() < 64;) {
    size = std::min(bytes, kBlock);
    void* block = std::malloc(size);
    if (!block) break;
    if (Resident(block, size)) {
      warmAlready.push_back(block);
      continue;
    }
    batch->blocks.emplace_back(block, size);
    bytes -= size;
  }
  for (void* block : warmAlready) std::free(block);
  if (batch->blocks.empty()) return;
  WarmBatches().push_back(batch);
  std::thread([batch] {
    for (const auto& [block, size] : batch->blocks) {
      std::memset(block, 0, size);
      batch->touched.fetch_add(1, std::memory_order_release);
    }
  }).detach();
}

void SdlTextureCache::ReleaseWarm() {
  auto& batches = WarmBatches();
  // Block by block as they are ready: the first uploads need not wait for the whole batch.
  std::erase_if(batches, [](const std::shared_ptr<WarmBatch>& batch) {
    const size_t touched = batch->touched.load(std::memory_order_acquire);
    for (; batch->freed < touched; ++batch->freed) std::free(batch->blocks[batch->freed].first);
    return batch->freed == batch->blocks.size();
  });
}

SpriteTexture* SdlTextureCache::Find(const std::string& name) {
  if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
  // Decoded by the preload and not yet a texture (being uploaded, queued, or decoded since start-up,
  // which is worth the wait): drawn from those pixels, never decoded again.
  if (uploading_ && uploading_->name == name) {
    auto p = std::make_shared<PreparedSprite>(std::move(*uploading_));
    uploading_.reset();
    return Drawable(name, std::move(p), std::exchange(partial_, nullptr));
  }
  {
    std::unique_lock lock(mutex_);
    for (auto it = done_.begin(); it != done_.end(); ++it) {
      if (it->first != generation_ || it->second.name != name) continue;
      auto p = std::make_shared<PreparedSprite>(std::move(it->second));
      done_.erase(it);
      lock.unlock();
      return Drawable(name, std::move(p), nullptr);
    }
  }
  for (auto it = early_.begin(); it != early_.end(); ++it) {
    if (it->first != name) continue;
#ifdef __EMSCRIPTEN__
    // The browser's main thread may not wait for a worker: the sprite shows from the frame it is ready.
    if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
#endif
    auto p = std::make_shared<PreparedSprite>(it->second.get());
    early_.erase(it);
    if (SpriteTexture* t = Drawable(name, std::move(p), nullptr)) return t;
    break;  // unreadable: the usual path says so
  }
  Miss& miss = misses_[name];
  if (miss.frame != 0 && frame_ - miss.frame < kRetryFrames) return nullptr;
  miss.frame = frame_ == 0 ? 1 : frame_;
  std::shared_ptr<const Sprite> sprite = source_ ? source_(name) : nullptr;
  std::unique_ptr<SpriteTexture> texture = sprite ? Decode(sprite) : nullptr;
  if (!texture) {
    if (!miss.logged)
      std::fprintf(stderr, "zorblast: the sprite '%s' is %s; it draws as nothing\n", name.c_str(),
                   sprite ? "not a readable PNG" : "not in the asset bundle");
    miss.logged = true;
    return nullptr;
  }
  ++decodedOnDraw_;
  misses_.erase(name);
  return textures_.emplace(name, std::move(texture)).first->second.get();
}

SpriteTexture* SdlTextureCache::Drawable(const std::string& name, std::shared_ptr<PreparedSprite> p,
                                         std::unique_ptr<SpriteTexture> partial) {
  preloading_.erase(name);
  ++preloadFinished_;
  if (p->levels.empty()) return nullptr;
  // Only the levels a draw reads are uploaded in its frame (Level); the rest follow within the upload
  // budget of the next frames. A backdrop's full size alone is megabytes the first frame never reads.
  std::unique_ptr<SpriteTexture> t = partial ? std::move(partial) : std::make_unique<SpriteTexture>();
  t->sprite = p->sprite;
  t->width = p->width;
  t->height = p->height;
  t->opaque = p->opaque;
  t->uniform = p->uniform;
  t->colour = p->colour;
  t->levels.resize(p->levels.size(), nullptr);
  t->pending = std::move(p);
  misses_.erase(name);
  filling_.push_back(name);
  return textures_.emplace(name, std::move(t)).first->second.get();
}

SDL_Texture* SdlTextureCache::Level(SpriteTexture& t, int k) {
  const size_t i = static_cast<size_t>(k);
  if (i >= t.levels.size()) return nullptr;
  if (t.levels[i] || !t.pending) return t.levels[i];
  PreparedSprite::Level& level = t.pending->levels[i];
  if (t.filling && t.fillingLevel == k) {
    // Part-way through its bands: the rest now, as this draw reads it.
    UploadRows(t.filling, level.pixels, level.w, t.fillingRows, level.h);
    t.levels[i] = std::exchange(t.filling, nullptr);
  } else {
    t.levels[i] = Upload(renderer_, level.pixels, level.w, level.h);
  }
  Filled(t, k);
  return t.levels[i];
}

void SdlTextureCache::Filled(SpriteTexture& t, int k) {
  t.pending->levels[static_cast<size_t>(k)].pixels = {};
  if (t.fillingLevel == k) {
    t.fillingLevel = -1;
    t.fillingRows = 0;
  }
  if (std::all_of(t.levels.begin(), t.levels.end(), [](SDL_Texture* l) { return l != nullptr; })) t.pending.reset();
}

bool SdlTextureCache::FillLevel(SpriteTexture& t, int k, std::chrono::steady_clock::time_point until) {
  PreparedSprite::Level& level = t.pending->levels[static_cast<size_t>(k)];
  if (t.filling && t.fillingLevel != k) {
    SDL_DestroyTexture(t.filling);  // a draw took a smaller level first; start this one over
    t.filling = nullptr;
  }
  if (!t.filling) {
    t.filling = Blank(renderer_, level.w, level.h);
    if (!t.filling) return false;
    t.fillingLevel = k;
    t.fillingRows = 0;
  }
  do {
    const int to = std::min(level.h, t.fillingRows + kBandRows);
    UploadRows(t.filling, level.pixels, level.w, t.fillingRows, to);
    t.fillingRows = to;
  } while (t.fillingRows < level.h && std::chrono::steady_clock::now() < until);
  if (t.fillingRows < level.h) return true;
  t.levels[static_cast<size_t>(k)] = std::exchange(t.filling, nullptr);
  Filled(t, k);
  return true;
}

PreparedSprite SdlTextureCache::Prepare(std::shared_ptr<const Sprite> sprite) {
  PreparedSprite p;
  p.name = sprite->name;
  p.sprite = sprite;
  SDL_RWops* rw = SDL_RWFromConstMem(sprite->png.data(), static_cast<int>(sprite->png.size()));
  SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!loaded) return p;
  Pixels pixels = ToArgb(loaded);
  const int w0 = loaded->w, h0 = loaded->h;
  SDL_FreeSurface(loaded);
  if (pixels.empty()) return p;
  p.width = w0;
  p.height = h0;

  p.opaque = std::all_of(pixels.begin(), pixels.end(), [](uint32_t q) { return (q >> 24) == 0xff; });
  const uint32_t first = pixels.empty() ? 0 : pixels.front();
  p.uniform = std::all_of(pixels.begin(), pixels.end(), [first](uint32_t q) { return q == first; });
  p.colour = {static_cast<Uint8>(first >> 16), static_cast<Uint8>(first >> 8), static_cast<Uint8>(first),
              static_cast<Uint8>(first >> 24)};
  if (!p.opaque && !p.uniform) BleedEdges(pixels, p.width, p.height);
  int w = p.width, h = p.height;
  for (;;) {
    const bool last = w < 2 * kSmallestLevel || h < 2 * kSmallestLevel;
    Pixels next;
    int nw = 0, nh = 0;
    if (!last) next = HalfSize(pixels, w, h, nw, nh);
    p.levels.push_back({w, h, std::move(pixels)});
    if (last) break;
    pixels = std::move(next);
    w = nw;
    h = nh;
  }
  return p;
}

bool SdlTextureCache::UploadLevel(SpriteTexture& t, const PreparedSprite::Level& level) {
  SDL_Texture* texture = Upload(renderer_, level.pixels, level.w, level.h);
  if (!texture) return false;
  t.levels.push_back(texture);
  return true;
}

std::unique_ptr<SpriteTexture> SdlTextureCache::Decode(std::shared_ptr<const Sprite> sprite) {
  return UploadAll(Prepare(std::move(sprite)));
}

void SdlTextureCache::Adopt(Early early) {
  for (auto& [name, future] : early) {
    if (textures_.count(name) || preloading_.count(name)) continue;
    preloading_.insert(name);
    ++preloadAsked_;
    early_.emplace_back(name, std::move(future));
  }
}

void SdlTextureCache::CollectEarly() {
  for (auto it = early_.begin(); it != early_.end();) {
    if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++it;
      continue;
    }
    PreparedSprite p = it->second.get();
    p.name = it->first;
    {
      std::lock_guard lock(mutex_);
      done_.emplace_back(generation_, std::move(p));
    }
    it = early_.erase(it);
  }
}

std::unique_ptr<SpriteTexture> SdlTextureCache::UploadAll(const PreparedSprite& p) {
  if (p.levels.empty()) return nullptr;
  auto t = std::make_unique<SpriteTexture>();
  t->sprite = p.sprite;
  t->width = p.width;
  t->height = p.height;
  t->opaque = p.opaque;
  t->uniform = p.uniform;
  t->colour = p.colour;
  for (const auto& level : p.levels)
    if (!UploadLevel(*t, level)) break;
  if (t->levels.empty()) return nullptr;
  return t;
}

void SdlTextureCache::StartWorkers() {
  if (!workers_.empty()) return;
  stopping_ = false;
  for (unsigned i = 0; i < DecodeThreads(); ++i)
    workers_.emplace_back([this] {
      WorkerLoop();
      // SDL keeps per-thread state (its error text) that only its own threads free at their end.
      SDL_TLSCleanup();
    });
}

void SdlTextureCache::StopWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  for (auto& w : workers_) w.join();
  workers_.clear();
}

void SdlTextureCache::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    PreparedSprite prepared = Prepare(std::move(job.sprite));
    prepared.name = std::move(job.name);
    lock.lock();
    if (job.generation == generation_) done_.emplace_back(job.generation, std::move(prepared));
  }
}

void SdlTextureCache::Preload(const std::vector<std::string>& names) {
  if (!source_) return;
  std::vector<Job> wanted;
  for (const std::string& name : names) {
    if (textures_.count(name) || preloading_.count(name)) continue;
    // The source is read here, on the main thread: the bundle's sprite table is not thread-safe.
    std::shared_ptr<const Sprite> sprite = source_(name);
    if (!sprite) continue;
    preloading_.insert(name);
    wanted.push_back({0, name, std::move(sprite)});
  }
  if (wanted.empty()) return;
  size_t pixels = 0;
  for (const Job& job : wanted) pixels += static_cast<size_t>(std::max(0, job.sprite->width)) * static_cast<size_t>(std::max(0, job.sprite->height));
  Warm(pixels);
  preloadAsked_ += wanted.size();
  StartWorkers();
  {
    std::lock_guard lock(mutex_);
    for (Job& job : wanted) {
      job.generation = generation_;
      jobs_.push_back(std::move(job));
    }
  }
  wake_.notify_all();
}

int SdlTextureCache::UploadPrepared(double budgetMs) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(budgetMs));
  // One band at least a frame, wherever it goes: a preload always moves, and no frame uploads more
  // than a band past its budget.
  ReleaseWarm();
  bool first = true;
  // The waiting levels of sprites drawn already come first: a zoom may need one any frame.
  while (!filling_.empty() && (first || Clock::now() < until)) {
    auto it = textures_.find(filling_.back());
    SpriteTexture* t = it == textures_.end() ? nullptr : it->second.get();
    if (!t || !t->pending) {
      filling_.pop_back();
      continue;
    }
    first = false;
    // Smallest first: the full size, megabytes, last, in bands.
    for (size_t k = t->levels.size(); k-- > 0;)
      if (!t->levels[k]) {
        if (!FillLevel(*t, static_cast<int>(k), until)) t->pending.reset();  // the renderer is out of room
        break;
      }
  }
  if (preloadFinished_ >= preloadAsked_) return 0;
  CollectEarly();
  int completed = 0;
  while (first || Clock::now() < until) {
    first = false;
    if (!uploading_) {
      std::lock_guard lock(mutex_);
      if (done_.empty()) break;
      uploading_ = std::make_unique<PreparedSprite>(std::move(done_.front().second));
      done_.pop_front();
    }
    PreparedSprite& p = *uploading_;
    // Drawn before its turn (decoded then), or unreadable: nothing to upload.
    const bool skip = textures_.count(p.name) || p.levels.empty();
    if (!skip && !partial_) {
      partial_ = std::make_unique<SpriteTexture>();
      partial_->sprite = p.sprite;
      partial_->width = p.width;
      partial_->height = p.height;
      partial_->opaque = p.opaque;
      partial_->uniform = p.uniform;
      partial_->colour = p.colour;
      uploadedLevels_ = 0;
    }
    bool finished = skip;
    if (!skip) {
      // In bands as well: a backdrop's full size is more than a frame's budget.
      PreparedSprite::Level& level = p.levels[uploadedLevels_];
      SpriteTexture& t = *partial_;
      if (!t.filling) {
        t.filling = Blank(renderer_, level.w, level.h);
        t.fillingLevel = static_cast<int>(uploadedLevels_);
        t.fillingRows = 0;
      }
      if (!t.filling) {
        finished = true;  // the renderer is out of room: keep the levels made so far
      } else {
        do {
          const int to = std::min(level.h, t.fillingRows + kBandRows);
          UploadRows(t.filling, level.pixels, level.w, t.fillingRows, to);
          t.fillingRows = to;
        } while (t.fillingRows < level.h && Clock::now() < until);
        if (t.fillingRows == level.h) {
          t.levels.push_back(std::exchange(t.filling, nullptr));
          t.fillingLevel = -1;
          t.fillingRows = 0;
          level.pixels = {};
          finished = ++uploadedLevels_ == p.levels.size();
        }
      }
    }
    if (!finished) continue;
    if (partial_ && !partial_->levels.empty() && !textures_.count(p.name)) {
      misses_.erase(p.name);
      textures_.emplace(p.name, std::move(partial_));
      ++completed;
    } else if (partial_) {
      for (SDL_Texture* level : partial_->levels) SDL_DestroyTexture(level);
      if (partial_->filling) SDL_DestroyTexture(partial_->filling);
    } else if (p.levels.empty() && !textures_.count(p.name)) {
      std::fprintf(stderr, "zorblast: the sprite '%s' is not a readable PNG; it draws as nothing\n", p.name.c_str());
      misses_[p.name] = Miss{frame_ == 0 ? 1 : frame_, true};
    }
    partial_.reset();
    preloading_.erase(p.name);
    uploading_.reset();
    ++preloadFinished_;
  }
  return completed;
}

namespace {
// Runs paint with a fresh w x h transparent target current, then puts back the caller's target,
// viewport and clip.
SDL_Texture* PaintTarget(SDL_Renderer* r, int w, int h, const std::function<void()>& paint) {
  SDL_Texture* out = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!out) return nullptr;
  SDL_Texture* target = SDL_GetRenderTarget(r);
  SDL_Rect viewport, clip;
  SDL_RenderGetViewport(r, &viewport);
  const bool clipped = SDL_RenderIsClipEnabled(r);
  SDL_RenderGetClipRect(r, &clip);
  SDL_SetRenderTarget(r, out);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderClear(r);
  paint();
  SDL_SetRenderTarget(r, target);
  SDL_RenderSetViewport(r, &viewport);
  SDL_RenderSetClipRect(r, clipped ? &clip : nullptr);
  SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
  return out;
}
}  // namespace

SDL_Texture* SdlTextureCache::Mirrored(SpriteTexture& t, int level) {
  const size_t k = static_cast<size_t>(level);
  if (k >= t.levels.size()) return nullptr;
  if (t.mirrored.size() < t.levels.size()) t.mirrored.resize(t.levels.size(), nullptr);
  if (t.mirrored[k]) return t.mirrored[k];
  if (!SDL_RenderTargetSupported(renderer_)) return nullptr;
  const SDL_Point size = t.LevelSize(level);
  SDL_Texture* src = Level(t, level);
  if (!src) return nullptr;
  ++copiesMade_;
  t.mirrored[k] = PaintTarget(renderer_, size.x, size.y, [&] {
    SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(src, 255, 255, 255);
    SDL_SetTextureAlphaMod(src, 255);
    SDL_RenderCopyEx(renderer_, src, nullptr, nullptr, 0, nullptr, SDL_FLIP_HORIZONTAL);
  });
  if (t.mirrored[k]) SDL_SetTextureScaleMode(t.mirrored[k], SDL_ScaleModeLinear);
  return t.mirrored[k];
}

SDL_Texture* SdlTextureCache::Sized(SpriteTexture& t, int w, int h, long long variant,
                                    const std::function<void()>& paint) {
  if (w <= 0 || h <= 0 || w > kLargestSized || h > kLargestSized || !SDL_RenderTargetSupported(renderer_))
    return nullptr;
  SpriteTexture::SizedCopy* hit = nullptr;
  for (auto& c : t.sized)
    if (c.w == w && c.h == h && c.variant == variant) hit = &c;
  if (!hit) {
    if (t.sized.size() >= kSizedPerSprite) {
      auto oldest = std::min_element(t.sized.begin(), t.sized.end(),
                                     [](const auto& a, const auto& b) { return a.lastAsked < b.lastAsked; });
      if (oldest->texture) SDL_DestroyTexture(oldest->texture);
      t.sized.erase(oldest);
    }
    t.sized.push_back({w, h, variant, nullptr, frame_});
    return nullptr;
  }
  const bool steady = hit->lastAsked >= frame_ - 1;
  hit->lastAsked = frame_;
  if (!hit->texture && steady) {
    ++copiesMade_;
    hit->texture = PaintTarget(renderer_, w, h, paint);
  }
  return hit->texture;
}

void SdlTextureCache::BeginFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  for (auto& [name, t] : textures_)
    std::erase_if(t->sized, [&](const SpriteTexture::SizedCopy& c) {
      if (frame_ - c.lastAsked <= kSizedKeepFrames) return false;
      if (c.texture) SDL_DestroyTexture(c.texture);
      return true;
    });
}

}  // namespace engine
