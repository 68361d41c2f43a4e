/*
 * A hash index points into a list ordered by use, so a lookup, a move to the front and an eviction
 * need no scan. Callers share ownership of the bytes, so evicting an entry leaves those already
 * handed out intact.
 */
#include "CompressionCache.h"

namespace zorblast::server {

std::shared_ptr<const std::string> CompressionCache::Find(const std::string& key) {
  std::lock_guard lock(mutex_);
  const auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  // splice relinks the node in place, so the iterator in index_ stays valid.
  order_.splice(order_.begin(), order_, it->second);
  return it->second->bytes;
}

void CompressionCache::Put(const std::string& key, std::shared_ptr<const std::string> bytes) {
  if (!bytes || bytes->size() > maxBytes_) return;
  std::lock_guard lock(mutex_);
  if (index_.count(key)) return;  // another request compressed it meanwhile
  bytes_ += bytes->size();
  order_.push_front({key, std::move(bytes)});
  index_[key] = order_.begin();
  // The new entry fits the bound alone, so this stops before evicting it.
  while (bytes_ > maxBytes_) {
    bytes_ -= order_.back().bytes->size();
    index_.erase(order_.back().key);
    order_.pop_back();
  }
}

size_t CompressionCache::bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

}  // namespace zorblast::server
