// Files compressed on a request, kept so that each version of a file is compressed once. Bounded in
// bytes: the least recently served go first.
#pragma once
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zorblast::server {

class CompressionCache {
 public:
  explicit CompressionCache(size_t maxBytes) : maxBytes_(maxBytes) {}

  // The key names the file's version and the encoding; a changed file has a new key, and its old
  // entries age out.
  std::shared_ptr<const std::string> Find(const std::string& key);
  // Kept unless larger than the whole bound.
  void Put(const std::string& key, std::shared_ptr<const std::string> bytes);
  size_t bytes() const;

 private:
  struct Entry {
    std::string key;
    std::shared_ptr<const std::string> bytes;
  };
  const size_t maxBytes_;
  mutable std::mutex mutex_;
  std::list<Entry> order_;  // the most recently served first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
  size_t bytes_ = 0;
};

}  // namespace zorblast::server
