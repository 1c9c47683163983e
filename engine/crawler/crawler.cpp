#include "engine/crawler/crawler.h"

#include <algorithm>
#include <chrono>

#include "engine/common/file_utils.h"
#include "engine/common/link_info.h"
#include "engine/common/link_node.h"
#include "engine/common/pattern_list.h"
#include "engine/crawler/crawl_page.h"
#include "engine/crawler/crawler_listener.h"
#include "engine/crawler/skip_reason.h"
#include "engine/crawler/url_key.h"
#include "engine/http/request_monitor.h"

namespace {

constexpr int kStartPriority = 32;
constexpr int kPictureLinkBonus = 2;
constexpr int kMaxStartsPerDispatch = 25;
// A wait for a connection slot looks for a stop at least this often.
constexpr DWORD kSlotPollMs = 100;
constexpr const char* kPlaceholderUrl = "dummy-page";

}  // namespace

ICrawler* CreateCrawler() { return new CCrawler(); }

CCrawler::CCrawler() : run_event_(CreateEvent(false, false)) {}

CCrawler::~CCrawler() {
  RemoveListener(crawl_log_.get());
  {
    std::unique_lock<std::mutex> lock(phase_mutex_);
    // A crawler that never ran cannot start any more: nothing to wait for,
    // and a stop waiting for the start is told so.
    if (phase_ == Phase::kCreated) phase_ = Phase::kFinished;
    phase_cv_.notify_all();
    // A stop that has begun still uses the crawler: it leaves first.
    phase_cv_.wait(lock, [this] { return stops_in_progress_ == 0; });
  }
  StopCrawl();
  while (CCrawlPage* page = queue_.PopLowestPage()) CCrawlPage::Release(page);
  CloseHandle(run_event_);
}

bool CCrawler::Init(IPageParser* parser) {
  context_.SetParser(parser);
  if (crawl_log_ == nullptr) {
    crawl_log_ = std::make_unique<CCrawlLog>();
    AddListener(crawl_log_.get());
  }
  return true;
}

void CCrawler::AddListener(ICrawlerListener* listener) {
  listeners_.insert(listeners_.begin(), listener);
}

void CCrawler::RemoveListener(ICrawlerListener* listener) {
  auto found = std::find(listeners_.begin(), listeners_.end(), listener);
  if (found != listeners_.end()) listeners_.erase(found);
}

#define FOR_EACH_LISTENER(call)                                       \
  do {                                                                \
    std::vector<ICrawlerListener*> listeners_copy = listeners_;       \
    for (ICrawlerListener* listener : listeners_copy) listener->call; \
  } while (false)

void CCrawler::StartFromLinks(const CLinkNode* tree) {
  {
    std::unique_lock<std::mutex> lock(phase_mutex_);
    if (phase_ != Phase::kCreated) return;  // stopped before it began, or run twice
    phase_ = Phase::kRunning;
  }
  phase_cv_.notify_all();
  if (options().SameServer && tree != nullptr && tree->GetLinkInfo().GetHost() != nullptr) {
    start_host_ = tree->GetLinkInfo().GetHost();
    has_start_host_ = true;
  }
  if (tree != nullptr) {
    AddStartLinks(tree, options().MaxDepth, nullptr);
    MarkUnselectedVisited(tree);
  }
  if (queue_.Count() > 0) {
    queue_.DumpPageQueue();
    DispatchPages();
    RunCrawl();
  }
  Finish();
}

void CCrawler::Finish() {
  {
    std::unique_lock<std::mutex> lock(phase_mutex_);
    phase_ = Phase::kFinished;
  }
  phase_cv_.notify_all();
}

void CCrawler::StopCrawl() {
  std::unique_lock<std::mutex> lock(phase_mutex_);
  ++stops_in_progress_;
  if (phase_ != Phase::kFinished) {
    context_.RequestStop();
    SetEvent(run_event_);
    if (phase_ == Phase::kCreated) {
      // The stop is kept: a crawl that starts later ends at once.
      phase_cv_.wait_for(lock, stop_wait_for_start_, [this] { return phase_ != Phase::kCreated; });
    }
    if (phase_ != Phase::kCreated) {
      phase_cv_.wait(lock, [this] { return phase_ == Phase::kFinished; });
    }
  }
  --stops_in_progress_;
  phase_cv_.notify_all();  // a destruction may wait for this stop to leave
}

void CCrawler::SetStopWaitForTesting(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(phase_mutex_);
  stop_wait_for_start_ = wait;
}

int CCrawler::StopsInProgressForTesting() {
  std::unique_lock<std::mutex> lock(phase_mutex_);
  return stops_in_progress_;
}

void CCrawler::AddStartLinks(const CLinkNode* chain, int depth, CCrawlPage* parent) {
  for (const CLinkNode* node = chain; node != nullptr; node = node->GetNext()) {
    if (IsStopping()) return;
    const CLinkInfo& link = node->GetLinkInfo();
    if (visited_.Contains(UrlKey(link.GetUrl()))) continue;
    if (node->GetFirstChild() != nullptr) {
      // A document: its page is the referer of its links, never fetched.
      auto* container = new CCrawlPage(&context_, link.GetUrl(), parent, node->GetKind());
      container->AddObserver(this);
      container->MarkUnheld();
      auto* placeholder = new CCrawlPage(&context_, kPlaceholderUrl, container, LinkKind::Link);
      placeholder->Retain();
      AddStartLinks(node->GetFirstChild(), depth, container);
      CCrawlPage::Release(placeholder);
    } else if (node->IsMarked()) {
      if (CCrawlPage* page = CreateCrawlPage(link, parent, node->GetKind())) {
        page->AddPriority(kStartPriority);
        page->SetDepth(depth);
        if (!BufferPage(page)) delete page;
      }
    } else {
      continue;
    }
    visited_.Add(UrlKey(link.GetUrl()));
  }
}

void CCrawler::MarkUnselectedVisited(const CLinkNode* tree) {
  for (const CLinkNode* node = tree; node != nullptr; node = node->GetNext()) {
    if (node->GetFirstChild() != nullptr) {
      MarkUnselectedVisited(node->GetFirstChild());
    } else if (!node->IsMarked()) {
      visited_.Add(UrlKey(node->GetLinkInfo().GetUrl()));
    }
  }
}

CCrawlPage* CCrawler::CreateCrawlPage(const CLinkInfo& link, CCrawlPage* parent, LinkKind kind) {
  if (link.GetHost() == nullptr) return nullptr;
  auto* page = new CCrawlPage(&context_, link.GetUrl(), parent, kind);
  int reason = kSkipOk;
  const char* extension = link.GetPath() != nullptr ? GetFileExtension(link.GetPath()) : nullptr;
  if (extension != nullptr && !options().FileTypes.HasExtension(extension) &&
      options().DisabledFileTypes.HasExtension(extension)) {
    reason = kSkipFileTypeDisabled;
  } else if (MatchesAnyPattern(options().IgnorePatterns, link.GetUrl(), false)) {
    reason = kSkipIgnoredPattern;
  } else if (!MatchesAnyPattern(options().RequiredPatterns, link.GetUrl(), true)) {
    reason = kSkipMissingRequiredPattern;
  } else if (!AssignPagePriority(page, site_pool_.GetHostScore(page->GetSiteKey()),
                                 options().FileTypes)) {
    reason = kSkipFileTypeDisabled;
  }
  if (reason != kSkipOk) {
    page->SetReason(reason);
    FOR_EACH_LISTENER(OnSkipped(page));
    delete page;
    return nullptr;
  }
  if (kind == LinkKind::LinkAroundPicture) page->AddPriority(kPictureLinkBonus);
  page->AddObserver(this);
  return page;
}

bool CCrawler::BufferPage(CCrawlPage* page) {
  int reason = kSkipOk;
  FOR_EACH_LISTENER(Filter(page, &reason));
  if (reason == kSkipOk && ApplyBufferPolicy(page, &reason)) {
    FOR_EACH_LISTENER(OnBuffered(page));
    return true;
  }
  page->SetReason(reason);
  FOR_EACH_LISTENER(OnSkipped(page));
  return false;
}

bool CCrawler::ApplyBufferPolicy(CCrawlPage* page, int* reason) {
  if (page->GetDepth() <= 0) {
    *reason = kSkipMaxDepth;
    return false;
  }
  if (has_start_host_ && (page->GetHost() == nullptr || start_host_ != page->GetHost())) {
    *reason = kSkipServerDisabled;
    return false;
  }
  // A queue of no size still holds one page, so that a crawl can go on.
  const int capacity = std::max(1, options().BufferSize);
  if (queue_.ContainsUrl(page)) {
    // Another page of the URL is queued (the visited set normally keeps it
    // out): refuse this one rather than report it buffered.
    *reason = kSkipBufferFull;
    return false;
  }
  if (queue_.Count() >= capacity) {
    CCrawlPage* lowest = queue_.PopLowestPage();
    if (lowest->GetPriority() > page->GetPriority()) {
      queue_.Add(lowest);
      *reason = kSkipBufferFull;
      return false;
    }
    page->Retain();
    lowest->SetReason(kSkipBufferFull);
    DropPage(lowest);
  } else {
    page->Retain();
  }
  queue_.Add(page);
  visited_.Add(page->GetUrlKey());
  return true;
}

void CCrawler::DropPage(CCrawlPage* page) {
  FOR_EACH_LISTENER(OnDropped(page));
  CCrawlPage::Release(page);
}

bool CCrawler::TakeSlot(HANDLE semaphore, bool wait) {
  if (!wait) return WaitForSingleObject(semaphore, 0) == WAIT_OBJECT_0;
  // Unbounded, but a stop ends it: it sets the run event, which is given back
  // for the run loop to see.
  HANDLE waits[2] = {semaphore, run_event_};
  while (!IsStopping()) {
    DWORD woken = WaitForMultipleObjects(2, waits, false, kSlotPollMs);
    if (woken == WAIT_OBJECT_0) return true;
    if (woken == WAIT_OBJECT_0 + 1) SetEvent(run_event_);
  }
  return false;
}

void CCrawler::DispatchPages() {
  if (IsStopping() || PagesInFlight() >= options().ConnectionsTotal) return;
  HANDLE semaphore = GetConnectionSemaphore();
  bool holds_slot = false;
  for (int i = 0; i < kMaxStartsPerDispatch; ++i) {
    if (semaphore != nullptr && !holds_slot) {
      // Waits only when nothing of this crawler is in flight, so that what
      // is in flight can end meanwhile.
      if (!TakeSlot(semaphore, PagesInFlight() == 0)) break;
      holds_slot = true;
    }
    if (IsStopping()) break;
    CCrawlPage* page = queue_.PopBestPage(site_pool_);
    if (page == nullptr) break;
    if (page->GetHost() == nullptr) {
      DropPage(page);
      continue;
    }
    CSite* site = nullptr;
    if (site_pool_.GetSiteForUrl(page->GetSiteKey(), &site)) {
      // Its host has all the sites it may have: back behind its equals.
      queue_.Add(page);
      break;
    }
    if (site == nullptr) {
      DropPage(page);
      continue;
    }
    page->SetSlot(holds_slot ? semaphore : nullptr);
    if (!site->IsRobotsRead()) {
      // Its site has just asked for the host's robots.txt: the page keeps
      // its site and slot, and its fetch starts once the rules are in.
      parked_.emplace_back(page, site);
      holds_slot = false;
    } else if (StartPageFetch(site, page)) {
      active_.Add(page);
      holds_slot = false;
    } else {
      page->SetSlot(nullptr);  // the slot stays with this dispatch
      DropPage(page);
    }
    if (PagesInFlight() >= options().ConnectionsTotal) break;
  }
  if (holds_slot) ReleaseSemaphore(semaphore, 1, nullptr);
}

bool CCrawler::StartPageFetch(CSite* site, CCrawlPage* page) {
  if (!page->StartFetch(site)) {
    site->EndActivity();
    return false;
  }
  FOR_EACH_LISTENER(OnDownloading(page));
  return true;
}

void CCrawler::StartOrDrop(CSite* site, CCrawlPage* page) {
  if (!IsStopping() && StartPageFetch(site, page)) {
    active_.Add(page);
    return;
  }
  if (IsStopping()) site->EndActivity();
  GiveBackSlot(page);
  DropPage(page);
}

void CCrawler::OnRobotsRead(CSite* site) {
  auto parked = std::find_if(parked_.begin(), parked_.end(),
                             [site](const auto& entry) { return entry.second == site; });
  if (parked != parked_.end()) {
    CCrawlPage* page = parked->first;
    parked_.erase(parked);
    // Disallowed by the rules now read, the page is dropped as one that
    // robots.txt refused at once would be.
    StartOrDrop(site, page);
  }
  DispatchPages();
}

void CCrawler::GiveBackSlot(CCrawlPage* page) {
  if (page->GetSlot() != nullptr) ReleaseSemaphore(page->GetSlot(), 1, nullptr);
  page->SetSlot(nullptr);
}

void CCrawler::OnPageStateChanged(CCrawlPage* page) {
  const int state = page->GetState();
  if (state != kPageDone && state != kPageFailed) return;
  GiveBackSlot(page);
  active_.Remove(page);
  if (IsStopping()) page->SetReason(kSkipKilled);
  if (state == kPageDone) {
    ScorePage(page, options().FileTypes, options().PriorityPatterns, options().MinFileSize);
    if (page->GetType() == kPageText) {
      static constexpr LinkKind kHarvestOrder[] = {LinkKind::LinkAroundPicture, LinkKind::Link,
                                                   LinkKind::Picture, LinkKind::Frame};
      for (LinkKind kind : kHarvestOrder) {
        for (const CLinkInfo& link : page->GetLinks(kind)) AddLink(link, page, kind);
      }
    }
    if (page->GetSite() != nullptr) page->GetSite()->EndActivity();
    FOR_EACH_LISTENER(OnDone(page));
  } else {
    if (page->GetSite() != nullptr) page->GetSite()->EndActivity();
    FOR_EACH_LISTENER(OnFailed(page));
  }
  DispatchPages();
  CCrawlPage::Release(page);
}

void CCrawler::AddLink(const CLinkInfo& link, CCrawlPage* parent, LinkKind kind) {
  if (visited_.Contains(UrlKey(link.GetUrl()))) return;
  CCrawlPage* page = CreateCrawlPage(link, parent, kind);
  if (page != nullptr && !BufferPage(page)) delete page;
}

void CCrawler::OnPageProgress(CCrawlPage* page) { FOR_EACH_LISTENER(OnProgress(page)); }

void CCrawler::OnPagePriorityChanged(CCrawlPage* page, int old_priority, int new_priority) {
  FOR_EACH_LISTENER(OnPriorityChanged(page, old_priority, new_priority));
}

void CCrawler::OnPageStalled(CCrawlPage* page) { FOR_EACH_LISTENER(OnStalled(page)); }

void CCrawler::RunCrawl() {
  if (in_run_loop_) return;
  in_run_loop_ = true;
  // Also after a stop: the monitor then returns at once (the run event is
  // set) and ends every request and wait that was started, as Failed.
  RunRequestMonitor(run_event_);
  in_run_loop_ = false;
  // Every robots.txt request has ended with the monitor; a page still parked
  // is dropped like the queued ones.
  while (!parked_.empty()) {
    auto [page, site] = parked_.back();
    parked_.pop_back();
    site->EndActivity();
    GiveBackSlot(page);
    DropPage(page);
  }
  while (CCrawlPage* page = queue_.PopLowestPage()) DropPage(page);
}
