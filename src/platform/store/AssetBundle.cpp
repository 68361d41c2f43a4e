/*
 * Turns pack bytes into a bundle and hands out its entries as typed assets. Both file loaders read
 * through ReadInChunks and end in LoadFromMemory, where the bundle is constructed; the
 * asynchronous one does this on a worker thread and posts the outcome to the main thread, which
 * sets the result and runs the callbacks. Sprites and templates with data of their own are built
 * on first request and cached by name, without a lock, so lookups must stay on one thread.
 */
#include "platform/store/AssetBundle.h"

#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Scene.h"
#include "platform/media/Sprite.h"
#include "platform/store/AssetBundleCreateRequest.h"
#include "platform/store/PackedSprite.h"

namespace engine {
namespace {
// Small enough that progress moves visibly on a slow storage, large enough not to matter on a fast one.
constexpr size_t kChunk = 64 * 1024;

// Reads the whole file, reporting bytes read / size after every chunk.
std::optional<std::string> ReadInChunks(const std::string& path, std::atomic<float>& progress, std::string& error) {
  // Opened at the end so that tellg gives the size; the seek back to 0 must come before the first
  // read.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "cannot open it";
    return std::nullopt;
  }
  const auto end = in.tellg();
  if (end < 0) {
    error = "cannot tell its size";
    return std::nullopt;
  }
  const size_t total = static_cast<size_t>(end);
  in.seekg(0);
  std::string bytes(total, '\0');
  size_t done = 0;
  // A file of 153600 bytes is read as 65536, 65536 and 22528 bytes, so progress goes to about
  // 0.43, 0.85 and 1.
  while (done < total) {
    const size_t n = std::min(kChunk, total - done);
    if (!in.read(bytes.data() + done, static_cast<std::streamsize>(n))) {
      error = "read failed after " + std::to_string(done) + " of " + std::to_string(total) + " bytes";
      return std::nullopt;
    }
    done += n;
    progress.store(static_cast<float>(static_cast<double>(done) / static_cast<double>(total)),
                   std::memory_order_relaxed);
  }
  // An empty file never enters the loop, so this store is what brings its progress to 1.
  progress.store(1.0f, std::memory_order_relaxed);
  return bytes;
}
}  // namespace

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
  std::shared_ptr<AssetBundleCreateRequest> request(new AssetBundleCreateRequest());
  // Reserved now, on the main thread, so a deterministic run receives the bundle at a fixed frame.
  const MainThreadDispatcher::Ticket ticket = MainThreadDispatcher::Reserve(1);
  // The lambda holds the shared state and its own copy of path, not the request, so the delivery
  // posted below still has what it needs after the request is released.
  request->worker_ = std::thread([state = request->state_, ticket, path] {
    std::string error;
    std::shared_ptr<AssetBundle> bundle;
    if (auto bytes = ReadInChunks(path, state->progress, error)) bundle = LoadFromMemory(std::move(*bytes), &error);
    // A failed open still completes, so nothing waits forever; the progress says it is over.
    state->progress.store(1.0f, std::memory_order_relaxed);
    MainThreadDispatcher::Post(ticket, [state, bundle, error, path] {
      if (!bundle)
        std::fprintf(stderr, "zorblast: cannot open the asset bundle %s (%s); build the zorblast_assets target\n",
                     path.c_str(), error.c_str());
      state->bundle = bundle;
      state->done = true;
      // Moved out before the loop: done is already true, so a callback that calls OnCompleted has
      // its function run at once and cannot grow the vector being walked.
      auto callbacks = std::move(state->completed);
      state->completed.clear();
      for (auto& fn : callbacks) fn(bundle);
    });
  });
  return request;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, std::string* error) {
  std::atomic<float> progress{0.0f};
  std::string reason;
  auto bytes = ReadInChunks(path, progress, reason);
  if (!bytes) {
    if (error) *error = reason;
    return nullptr;
  }
  return LoadFromMemory(std::move(*bytes), error);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string bytes, std::string* error) {
  auto pack = PackFile::Parse(std::move(bytes), error);
  if (!pack) return nullptr;
  return std::shared_ptr<AssetBundle>(new AssetBundle(std::move(*pack)));
}

template <>
std::shared_ptr<const Sprite> AssetBundle::LoadAsset<Sprite>(std::string_view name) const {
  if (auto it = sprites_.find(std::string(name)); it != sprites_.end()) return it->second;
  auto entry = pack_.Find(name);
  if (!entry || entry->kind != kSprite) return nullptr;
  auto sprite = PackedSprite(*entry, "the asset bundle");
  if (!sprite) return nullptr;
  // Only a success is cached, so a sprite with broken metadata is tried and reported again on the
  // next request.
  sprites_.emplace(std::string(name), sprite);
  return sprite;
}

template <>
const Template* AssetBundle::LoadAsset<Template>(std::string_view name) const {
  auto entry = pack_.Find(name);
  if (!entry || entry->kind != kTemplate) return nullptr;
  const Template* registered = Templates::Find(name);
  // An unregistered name gives null here, and an empty entry gives the registered template itself,
  // with no copy and no cache slot.
  if (!registered || entry->data.empty()) return registered;
  if (auto it = templates_.find(std::string(name)); it != templates_.end()) return it->second.get();
  auto data = nlohmann::json::parse(entry->data, nullptr, /*allow_exceptions=*/false);
  if (data.is_discarded()) {
    std::fprintf(stderr, "zorblast: template \"%.*s\" of the asset bundle has broken data; rebuild the bundle\n",
                 static_cast<int>(name.size()), name.data());
    return registered;
  }
  auto copy = std::make_shared<const Template>(registered->WithData(std::move(data)));
  // Taken before the move empties copy. The map owns the object, so the raw pointer is valid only
  // while this bundle lives.
  const Template* result = copy.get();
  templates_.emplace(std::string(name), std::move(copy));
  return result;
}

std::optional<std::string> AssetBundle::LoadText(std::string_view name) const {
  auto entry = pack_.Find(name);
  // A template's JSON comes back as raw text, neither parsed nor checked.
  if (!entry || entry->kind == kSprite) return std::nullopt;
  return std::string(entry->data);
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  for (const auto& e : pack_.Entries()) names.emplace_back(e.name);
  return names;
}

}  // namespace engine
