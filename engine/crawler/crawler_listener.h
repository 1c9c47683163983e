#ifndef SNAPVINE_ENGINE_CRAWLER_CRAWLER_LISTENER_H_
#define SNAPVINE_ENGINE_CRAWLER_CRAWLER_LISTENER_H_

class ICrawlPage;

// The fate of every page of a crawl. Events are delivered on the crawling
// thread, to every listener in the order of the crawler's list (the listener
// added last hears first). A listener must not delete the page or keep it
// beyond the event.
class ICrawlerListener {
 public:
  virtual ~ICrawlerListener() = default;
  // Asked for every page before it is buffered. `reason` points to one
  // variable, 0 at the start, shared by all listeners in turn; a listener
  // refuses the page by storing a nonzero SkipReason there. The result is
  // ignored by the crawler.
  virtual bool Filter(ICrawlPage* page, int* reason) = 0;
  virtual void OnBuffered(ICrawlPage* page) = 0;
  // The download started: its request runs or waits for its connection.
  virtual void OnDownloading(ICrawlPage* page) = 0;
  // The page leaves the queue without being downloaded.
  virtual void OnDropped(ICrawlPage* page) = 0;
  // Refused before it was buffered; GetReason tells why.
  virtual void OnSkipped(ICrawlPage* page) = 0;
  virtual void OnProgress(ICrawlPage* page) = 0;
  // Downloaded and handled; GetReason tells whether it is wanted.
  virtual void OnDone(ICrawlPage* page) = 0;
  virtual void OnFailed(ICrawlPage* page) = 0;
  virtual void OnPriorityChanged(ICrawlPage* page, int old_priority, int new_priority) = 0;
  // Still running 3000 ms after its download started (once per request).
  virtual void OnStalled(ICrawlPage* page) = 0;
};

#endif  // SNAPVINE_ENGINE_CRAWLER_CRAWLER_LISTENER_H_
