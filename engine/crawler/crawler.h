#ifndef SNAPVINE_ENGINE_CRAWLER_CRAWLER_H_
#define SNAPVINE_ENGINE_CRAWLER_CRAWLER_H_

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/common/crawl_options.h"
#include "engine/common/link_node.h"
#include "engine/crawler/crawl_log.h"
#include "engine/crawler/page_observer.h"
#include "engine/crawler/page_queue.h"
#include "engine/crawler/page_set.h"
#include "engine/crawler/site_pool.h"
#include "engine/crawler/string_set.h"
#include "platform/base/kernel.h"

class ICrawlerListener;
class IPageParser;

// The crawler as download jobs and the gallery store sink drive it.
//
// Threads: the whole crawl runs inside StartFromLinks on the calling thread
// (the crawling thread), with every page and listener event. StopCrawl is
// the one operation for another thread. Init, AddListener, RemoveListener
// and SetCrawlOptions are called before the crawl starts or after it ended
// (StopCrawl returning means it has ended).
class ICrawler {
 public:
  virtual ~ICrawler() = default;
  // Keeps the parser for downloaded HTML pages (not owned) and adds the
  // crawler's own crawl log as its first listener. True.
  virtual bool Init(IPageParser* parser) = 0;
  // Inserts at the front: the listener added last hears first. Not owned.
  virtual void AddListener(ICrawlerListener* listener) = 0;
  virtual void RemoveListener(ICrawlerListener* listener) = 0;
  // Crawls from the marked links of a link tree; returns when the crawl is
  // over. Called once per crawler.
  virtual void StartFromLinks(const CLinkNode* tree) = 0;
  // Ends a running crawl from another thread (never from the crawling
  // thread) and returns once it has ended. A stop before the crawl started
  // waits up to 6.4 s for it to start and is kept: a crawl that starts later
  // returns at once. Returns at once when the crawl is over.
  virtual void StopCrawl() = 0;
  // The pages whose download started and has not finished; crawling thread.
  virtual const CPageSet& GetActivePages() const = 0;
  // Copies the options; called before the crawl starts.
  virtual void SetCrawlOptions(const CCrawlOptions& options) = 0;
};

ICrawler* CreateCrawler();
// The process-wide semaphore that bounds the downloads of all crawlers
// together (owned by the download engine), or null for no such bound.
void SetConnectionSemaphore(HANDLE semaphore);

class CCrawler : public ICrawler, public IPageObserver {
 public:
  CCrawler();
  ~CCrawler() override;
  CCrawler(const CCrawler&) = delete;
  CCrawler& operator=(const CCrawler&) = delete;

  // ICrawler.
  bool Init(IPageParser* parser) override;
  void AddListener(ICrawlerListener* listener) override;
  void RemoveListener(ICrawlerListener* listener) override;
  void StartFromLinks(const CLinkNode* tree) override;
  void StopCrawl() override;
  const CPageSet& GetActivePages() const override { return active_; }
  void SetCrawlOptions(const CCrawlOptions& options) override { options_ = options; }

  // IPageObserver.
  void OnPageStateChanged(CCrawlPage* page) override;
  void OnPageProgress(CCrawlPage* page) override;
  void OnPagePriorityChanged(CCrawlPage* page, int old_priority, int new_priority) override;
  void OnPageDeleted(CCrawlPage* page) override {}
  void OnPageStalled(CCrawlPage* page) override;

  // For the crawler's pages.
  const CCrawlOptions& GetOptions() const { return options_; }
  IPageParser* GetParser() const { return parser_; }
  // True once a stop was asked for; any thread.
  bool IsStopping() const { return stopping_.load(std::memory_order_acquire); }

 private:
  enum class Phase { kCreated, kRunning, kFinished };

  void AddStartLinks(const CLinkNode* chain, int depth, CCrawlPage* parent);
  void MarkUnselectedVisited(const CLinkNode* tree);
  CCrawlPage* CreateCrawlPage(const CLinkInfo& link, CCrawlPage* parent, LinkKind kind);
  bool BufferPage(CCrawlPage* page);
  bool ApplyBufferPolicy(CCrawlPage* page, int* reason);
  void DropPage(CCrawlPage* page);
  void DispatchPages();
  bool StartPageFetch(CSite* site, CCrawlPage* page);
  void AddLink(const CLinkInfo& link, CCrawlPage* parent, LinkKind kind);
  void RunCrawl();
  void GiveBackSlot(CCrawlPage* page);
  // Takes a connection slot; false when none can be had (or a stop came).
  bool TakeSlot(HANDLE semaphore, bool wait);
  void Finish();

  // Crawling thread only.
  CCrawlOptions options_;
  CSitePool site_pool_{&options_};
  IPageParser* parser_ = nullptr;
  std::unique_ptr<CCrawlLog> crawl_log_;
  std::vector<ICrawlerListener*> listeners_;
  CStringSet visited_;
  CPageQueue queue_;
  CPageSet active_;
  std::string start_host_;
  bool has_start_host_ = false;
  bool in_run_loop_ = false;

  // Ends the run loop early; lives as long as the crawler.
  HANDLE run_event_;
  // A stop was asked for; set under phase_mutex_, read on any thread.
  std::atomic<bool> stopping_{false};
  // Guards phase_; phase_cv_ tells of its changes.
  std::mutex phase_mutex_;
  std::condition_variable phase_cv_;
  Phase phase_ = Phase::kCreated;
};

#endif  // SNAPVINE_ENGINE_CRAWLER_CRAWLER_H_
