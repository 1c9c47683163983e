#ifndef SNAPVINE_ENGINE_CRAWLER_CRAWL_LOG_H_
#define SNAPVINE_ENGINE_CRAWLER_CRAWL_LOG_H_

#include "engine/crawler/crawler_listener.h"

// The crawler's own listener: one trace line for every page that is
// buffered, starts downloading, is dropped or is skipped. Holds no data.
class CCrawlLog : public ICrawlerListener {
 public:
  bool Filter(ICrawlPage* page, int* reason) override { return true; }
  void OnBuffered(ICrawlPage* page) override;
  void OnDownloading(ICrawlPage* page) override;
  void OnDropped(ICrawlPage* page) override;
  void OnSkipped(ICrawlPage* page) override;
  void OnProgress(ICrawlPage* page) override {}
  void OnDone(ICrawlPage* page) override {}
  void OnFailed(ICrawlPage* page) override {}
  void OnPriorityChanged(ICrawlPage* page, int old_priority, int new_priority) override {}
  void OnStalled(ICrawlPage* page) override {}
};

#endif  // SNAPVINE_ENGINE_CRAWLER_CRAWL_LOG_H_
