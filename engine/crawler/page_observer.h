#ifndef SNAPVINE_ENGINE_CRAWLER_PAGE_OBSERVER_H_
#define SNAPVINE_ENGINE_CRAWLER_PAGE_OBSERVER_H_

class CCrawlPage;

// What a crawl page tells the objects that watch it: the crawler (every page
// it creates) and the page queue (the pages it holds). Called on the crawling
// thread; an observer must not delete the page from inside a call.
class IPageObserver {
 public:
  virtual ~IPageObserver() = default;
  // After every state change.
  virtual void OnPageStateChanged(CCrawlPage* page) = 0;
  // Bytes of the page's download arrived.
  virtual void OnPageProgress(CCrawlPage* page) = 0;
  virtual void OnPagePriorityChanged(CCrawlPage* page, int old_priority, int new_priority) = 0;
  // The page is being destroyed; it must not be used afterwards.
  virtual void OnPageDeleted(CCrawlPage* page) = 0;
  // The page's request is still running 3000 ms after it was sent.
  virtual void OnPageStalled(CCrawlPage* page) = 0;
};

#endif  // SNAPVINE_ENGINE_CRAWLER_PAGE_OBSERVER_H_
