#ifndef SNAPVINE_PLATFORM_INET_URL_CACHE_H_
#define SNAPVINE_PLATFORM_INET_URL_CACHE_H_

// The browser's URL cache, as an interface: a look-up from a URL to a local
// file that holds its content. The process starts with an empty cache (every
// look-up misses); tests install a MapUrlCache.

#include <map>
#include <memory>
#include <mutex>
#include <string>

class UrlCache {
 public:
  virtual ~UrlCache() = default;
  // True with the local file's path when the cache holds `url`. Called from
  // any thread, possibly several at once.
  virtual bool Lookup(const std::string& url, std::string* local_file) const = 0;
};

// A fixed map of URL to file; entries may be added at any time.
class MapUrlCache : public UrlCache {
 public:
  void Add(const std::string& url, const std::string& local_file);
  bool Lookup(const std::string& url, std::string* local_file) const override;

 private:
  mutable std::mutex mu_;
  std::map<std::string, std::string> entries_;  // guarded by mu_
};

// Installs the process's cache; null restores the empty one.
void SetUrlCache(std::shared_ptr<const UrlCache> cache);

// The cache look-up that stands in for GetUrlCacheEntryInfoA: true with the
// local file, or false with the last error ERROR_FILE_NOT_FOUND.
bool GetUrlCacheEntryFile(const char* url, std::string* local_file);

#endif  // SNAPVINE_PLATFORM_INET_URL_CACHE_H_
