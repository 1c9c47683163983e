#include "platform/inet/url_cache.h"

#include "platform/inet/inet_errors.h"

namespace {

std::mutex& CacheLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

// Guarded by CacheLock(); null is the empty cache.
std::shared_ptr<const UrlCache>& CurrentCache() {
  static auto* cache = new std::shared_ptr<const UrlCache>;
  return *cache;
}

}  // namespace

void MapUrlCache::Add(const std::string& url, const std::string& local_file) {
  std::lock_guard<std::mutex> lock(mu_);
  entries_[url] = local_file;
}

bool MapUrlCache::Lookup(const std::string& url, std::string* local_file) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = entries_.find(url);
  if (it == entries_.end()) return false;
  *local_file = it->second;
  return true;
}

void SetUrlCache(std::shared_ptr<const UrlCache> cache) {
  std::lock_guard<std::mutex> lock(CacheLock());
  CurrentCache() = std::move(cache);
}

bool GetUrlCacheEntryFile(const char* url, std::string* local_file) {
  std::shared_ptr<const UrlCache> cache;
  {
    std::lock_guard<std::mutex> lock(CacheLock());
    cache = CurrentCache();
  }
  if (url != nullptr && cache && cache->Lookup(url, local_file)) return true;
  SetLastError(ERROR_FILE_NOT_FOUND);
  return false;
}
