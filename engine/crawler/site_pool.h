#ifndef SNAPVINE_ENGINE_CRAWLER_SITE_POOL_H_
#define SNAPVINE_ENGINE_CRAWLER_SITE_POOL_H_

#include <map>
#include <memory>
#include <string>

#include "engine/crawler/host_score.h"
#include "engine/crawler/page_queue.h"
#include "engine/crawler/site_table.h"

struct CCrawlOptions;

// The sites of one crawler: hands out a free site for a page's host, opens
// connections while ConnectionsPerServer and ConnectionsTotal allow, closes
// the connection idle for the longest time when the total is reached, and
// keeps each host's HostScore. Crawling thread only.
class CSitePool : public IHostLimits {
 public:
  // `options` (the crawler's) must outlive the pool.
  explicit CSitePool(const CCrawlOptions* options) : options_(options) {}
  ~CSitePool() override;
  CSitePool(const CSitePool&) = delete;
  CSitePool& operator=(const CSitePool&) = delete;

  // True when the page must wait (the host has all the sites it may have, all
  // in use). Otherwise false, with *site an activated site for the page, or
  // null when the host cannot be served.
  bool GetSiteForUrl(const char* host, CSite** site);
  // True when the host's active sites number ConnectionsPerServer or more.
  bool IsHostAtLimit(const char* host) const override;
  // The host's score, or null before its first site.
  HostScore* GetHostScore(const char* host);
  // Closes the connection of the site that has been idle the longest;
  // false when every connected site is busy or active.
  bool EvictIdleSite();

  int ConnectedCount() const { return connected_.Count(); }
  int IdleCount() const { return idle_.Count(); }

 private:
  const CCrawlOptions* options_;
  // Declared before the tables: sites point at their host's score.
  std::map<std::string, std::unique_ptr<HostScore>> scores_;
  CSiteTable connected_;
  CSiteTable idle_;
};

#endif  // SNAPVINE_ENGINE_CRAWLER_SITE_POOL_H_
