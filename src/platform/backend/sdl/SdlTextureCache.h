// Bundle sprites as renderer textures with a chain of half-size levels, so that a sprite drawn at half
// size or less reads a level near 1:1: sharper than letting the sampler skip texels, and far cheaper for
// the software renderer than minifying every frame.
//
// A sprite becomes a texture either by a preload (decoded with libpng, or from banded pixels where the
// packer stored it so, and its levels made on worker threads, uploaded on the main thread a few levels
// per frame within a time budget) or, for a sprite nobody preloaded, when it is first drawn (decoded
// there and then: a frame that pays tens of ms).
#pragma once
#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/backend/sdl/SpriteSource.h"
#include "platform/media/Sprite.h"

namespace engine {

struct PreparedSprite;

struct SpriteTexture {
  std::shared_ptr<const Sprite> sprite;
  // [0] full size, [k] 1/2^k of it (sizes rounded up). A level may be null while its pixels wait in
  // `pending` (a sprite the first frames needed at once): read them through SdlTextureCache::Level.
  std::vector<SDL_Texture*> levels;
  std::shared_ptr<PreparedSprite> pending;
  // The waiting level being uploaded a band of rows at a time (UploadPrepared); not in `levels` yet.
  SDL_Texture* filling = nullptr;
  int fillingLevel = -1;
  int fillingRows = 0;
  std::vector<SDL_Texture*> mirrored;  // the levels flipped left to right, made on first use (null until then)
  int width = 0;                     // level 0, pixels
  int height = 0;
  bool opaque = false;  // every pixel fully opaque: may be copied without blending
  // Every pixel the same (a plain square to tint, as full-screen dims are): drawn as a filled rectangle.
  bool uniform = false;
  SDL_Color colour{255, 255, 255, 255};

  // Pictures of this sprite drawn once at a size it keeps being drawn at (see SdlTextureCache::Sized).
  struct SizedCopy {
    int w = 0, h = 0;
    long long variant = 0;
    SDL_Texture* texture = nullptr;  // null while only asked for once
    long long lastAsked = 0;
  };
  std::vector<SizedCopy> sized;

  // The level to read for a draw at `scale` screen pixels per level-0 pixel.
  int LevelFor(float scale) const;
  // A level-0 pixel rectangle in the coordinates of level k.
  SDL_Rect ScaledRect(SDL_Rect r, int level) const;
  // Level k's size.
  SDL_Point LevelSize(int level) const;
};

// Pixel storage that a resize leaves unwritten: every pixel is written right after, and a backdrop's
// megabytes are then first touched by the threads that write them (see SdlTextureCache::Prepare).
template <typename T>
struct UnwrittenAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnwrittenAllocator<U>;
  };
  UnwrittenAllocator() = default;
  template <typename U>
  UnwrittenAllocator(const UnwrittenAllocator<U>&) {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using PixelRows = std::vector<uint32_t, UnwrittenAllocator<uint32_t>>;

// A sprite decoded into its levels' pixels (ARGB8888), not yet on the renderer. Made on any thread.
struct PreparedSprite {
  std::string name;
  std::shared_ptr<const Sprite> sprite;
  int width = 0, height = 0;
  bool opaque = false, uniform = false;
  SDL_Color colour{255, 255, 255, 255};
  struct Level {
    int w = 0, h = 0;
    PixelRows pixels;
  };
  std::vector<Level> levels;  // empty when the PNG does not decode
};

class SdlTextureCache {
 public:
  explicit SdlTextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SdlTextureCache();
  SdlTextureCache(const SdlTextureCache&) = delete;
  SdlTextureCache& operator=(const SdlTextureCache&) = delete;

  void SetSource(SpriteSource source);
  // The textures of a sprite; nullptr when the source lacks it or its PNG does not decode (each name is
  // logged once). A missing name is asked for again now and then: the bundle may arrive later.
  SpriteTexture* Find(const std::string& name);
  // Level k of t, uploaded now if it was still waiting; null when the renderer refuses it.
  SDL_Texture* Level(SpriteTexture& t, int k);
  // Level k of t flipped left to right: a mirrored sprite (every enemy on the right) then copies like
  // any other instead of taking the software renderer's slow rotate-and-flip path. Null when the
  // renderer has no render targets.
  SDL_Texture* Mirrored(SpriteTexture& t, int level);
  // A w x h picture of t that paint draws once into the current target (cleared to transparent; paint
  // copies without blending), kept while t is drawn at that size: the software renderer then copies it
  // 1:1, several times faster than stretching or turning the sprite every frame. variant tells apart
  // the ways of drawing t at one size (mirrored, nine-sliced, turned). Null the first frame a size is
  // asked for: a size that changes every frame (a growing effect) is never worth a copy.
  SDL_Texture* Sized(SpriteTexture& t, int w, int h, long long variant, const std::function<void()>& paint);
  // Starts a frame: the clock of the retries of missing names and of dropping unused sized copies.
  void BeginFrame();
  // Drops every texture (a lost device, a new source) and forgets a preload under way: its sprites are
  // then decoded when first drawn.
  void Clear();
  size_t size() const { return textures_.size(); }

  // Main thread: queues these sprites for decoding on worker threads (names the source lacks, names
  // already textures and names already queued are skipped).
  void Preload(const std::vector<std::string>& names);
  // Main thread: sprites whose preparation started before this cache existed (the loading screen's,
  // decoded while the window opens). They count as preloaded; a draw that needs one waits for it.
  using Early = std::vector<std::pair<std::string, std::future<PreparedSprite>>>;
  void Adopt(Early early);
  // Main thread: uploads decoded levels, each sprite's smallest first, until budgetMs has passed (at
  // least one band of rows when any is waiting, so a preload always moves). Returns the sprites that
  // became textures.
  int UploadPrepared(double budgetMs);
  // Sprites a preload asked for, and those of them finished (a texture, or found unreadable).
  size_t preloadAsked() const { return preloadAsked_; }
  size_t preloadFinished() const { return preloadFinished_; }
  // Preloaded sprites decoded and waiting for their upload (a slice of one may be uploaded).
  size_t preloadDecoded() {
    std::lock_guard lock(mutex_);
    return done_.size() + (uploading_ ? 1 : 0);
  }
  // Sprites decoded on the main thread because a draw needed them before any preload had them ready.
  long long decodedOnDraw() const { return decodedOnDraw_; }
  // Mirrored levels and sized copies painted so far (each a render-target draw in the frame).
  long long copiesMade() const { return copiesMade_; }

  // Main thread: makes ready heap memory for textures of this many pixels (their levels included). A
  // texture of the software renderer is a fresh allocation, and the first touch of its pages is the
  // kernel's work on the main thread: 7 ms for a backdrop's full size. A worker touches the memory
  // first; once it has, the memory is freed for the uploads to reuse.
  // It may be called before any cache exists (Prefetch, while the window opens).
  static void Warm(size_t pixels);

  // Decodes a sprite's PNG and makes its levels. Thread-safe.
  static PreparedSprite Prepare(std::shared_ptr<const Sprite> sprite);

 private:
  std::unique_ptr<SpriteTexture> Decode(std::shared_ptr<const Sprite> sprite);
  // The texture of a preloaded sprite whose pixels are ready, its levels uploaded as draws need them
  // (partial: the levels uploaded already); null when the PNG did not decode.
  SpriteTexture* Drawable(const std::string& name, std::shared_ptr<PreparedSprite> p,
                          std::unique_ptr<SpriteTexture> partial);
  // Uploads one level of p into t; false when the renderer refuses it.
  bool UploadLevel(SpriteTexture& t, const PreparedSprite::Level& level);
  // Uploads bands of the waiting level k's rows until `until` (one band at least); false when the
  // renderer is out of room.
  bool FillLevel(SpriteTexture& t, int k, std::chrono::steady_clock::time_point until);
  void Filled(SpriteTexture& t, int k);
  std::unique_ptr<SpriteTexture> UploadAll(const PreparedSprite& p);
  // Moves early preparations that have finished to the upload queue.
  void CollectEarly();
  // Frees the warmed memory into the heap once the worker is done with it.
  static void ReleaseWarm();
  void StartWorkers();
  void StopWorkers();
  void WorkerLoop();

  SDL_Renderer* renderer_;
  SpriteSource source_;
  std::unordered_map<std::string, std::unique_ptr<SpriteTexture>> textures_;
  struct Miss {
    long long frame = 0;
    bool logged = false;
  };
  std::unordered_map<std::string, Miss> misses_;
  long long frame_ = 0;

  // The preload: jobs for the workers, their results for the main thread. generation_ tells results of
  // a cleared preload apart.
  std::mutex mutex_;
  std::condition_variable wake_;
  struct Job {
    uint64_t generation = 0;
    std::string name;
    std::shared_ptr<const Sprite> sprite;
  };
  std::deque<Job> jobs_;
  std::deque<std::pair<uint64_t, PreparedSprite>> done_;
  uint64_t generation_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
  // Main thread only: the sprite being uploaded level by level, and the names a preload holds.
  std::unique_ptr<PreparedSprite> uploading_;
  std::unique_ptr<SpriteTexture> partial_;
  size_t uploadedLevels_ = 0;
  std::unordered_set<std::string> preloading_;
  Early early_;
  // Textures with levels still waiting (see SpriteTexture::pending); UploadPrepared finishes them.
  std::vector<std::string> filling_;
  size_t preloadAsked_ = 0, preloadFinished_ = 0;
  long long decodedOnDraw_ = 0;
  long long copiesMade_ = 0;
};

}  // namespace engine
