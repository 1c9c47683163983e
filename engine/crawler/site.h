#ifndef SNAPVINE_ENGINE_CRAWLER_SITE_H_
#define SNAPVINE_ENGINE_CRAWLER_SITE_H_

#include <cstdint>
#include <string>

#include "engine/crawler/string_set.h"
#include "platform/base/types.h"

class CWebConnection;
struct HostScore;

// One HTTP connection to one host, serving one page download at a time. On
// its first connection it asks the host for robots.txt and keeps the path
// prefixes that the file disallows for every robot. Owned by a site table of
// the crawler's site pool; crawling thread only.
class CSite {
 public:
  // `name` is the pool's name of the host (see CCrawlPage::GetSiteKey);
  // `score` is the host's record, owned by the pool.
  CSite(const char* name, HostScore* score);
  ~CSite();
  CSite(const CSite&) = delete;
  CSite& operator=(const CSite&) = delete;

  const std::string& GetName() const { return name_; }
  CWebConnection* GetConnection() const { return connection_; }

  // Opens the connection (false when one exists or it cannot be opened) and,
  // the first time, sends the request for robots.txt on it.
  bool Connect();
  // Closes the connection; false while a request on it is in flight.
  bool Disconnect();
  // True while robots.txt is not handled yet, or while the connection's
  // current request is open or running: a page must wait for it.
  bool IsBusy() const;
  // Whether robots.txt disallows `path` (without its leading '/' and
  // without its query). "Disallow: /" disallows every path.
  bool IsPathDisallowed(const char* path) const;
  bool IsRobotsHandled() const { return robots_handled_; }

  bool TryActivate();
  bool Deactivate();
  bool IsActive() const { return active_; }
  // One page stopped using the site; the last one deactivates it.
  void EndActivity();
  uint64_t GetIdleTick() const { return idle_tick_; }
  // Records a scored page for the host.
  void AddScore(int score);

 private:
  static void OnRobotsDone(CWebConnection* connection, DWORD event, void* context);
  void ParseRobotsTxt();

  std::string name_;
  std::string host_;  // the name without "https://"
  bool secure_;
  CWebConnection* connection_ = nullptr;
  uint64_t idle_tick_ = 0;
  bool active_ = false;
  CStringSet disallowed_;
  int activity_count_ = 0;
  bool robots_handled_ = false;
  bool robots_pending_ = false;  // the robots.txt request is being watched
  HostScore* score_;             // not owned
};

#endif  // SNAPVINE_ENGINE_CRAWLER_SITE_H_
