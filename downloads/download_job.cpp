#include "downloads/download_job.h"

#include <string>

#include "downloads/download_manager.h"
#include "downloads/download_request.h"
#include "engine/common/module_threads.h"
#include "engine/crawler/crawl_page.h"
#include "engine/crawler/crawler.h"
#include "engine/html/page_parser.h"
#include "galleries/crawl_target.h"
#include "galleries/gallery.h"
#include "galleries/gallery_collection.h"
#include "platform/browser/web_browser.h"
#include "platform/com/com.h"
#include "platform/win/message_pump.h"

namespace {

std::mutex g_seams_mutex;
CDownloadJob::ThreadStarter g_thread_starter;         // guarded by g_seams_mutex
IPageParser* (*g_worker_parser_factory)() = nullptr;  // guarded by g_seams_mutex

// A job's threads are the library's own (module_threads.h): the library is
// not unloaded while one runs, and each is joined once it has ended.
bool StartJobThread(std::function<void()> body) {
  {
    std::lock_guard<std::mutex> lock(g_seams_mutex);
    if (g_thread_starter) return g_thread_starter(std::move(body));
  }
  return StartModuleThread(std::move(body));
}

IPageParser* CreateWorkerParser() {
  std::lock_guard<std::mutex> lock(g_seams_mutex);
  return g_worker_parser_factory != nullptr ? g_worker_parser_factory() : CreatePageParser();
}

// What a job refuses: fields no caller of this system fills in.
bool IsSupportedRequest(const CDownloadRequest& request) {
  return request.collection != nullptr && request.crawl_options != nullptr &&
         request.gallery_to_download_again == nullptr && request.gallery_name.empty() &&
         request.location.empty() && (request.flags & kDownloadAskGalleryName) == 0;
}

}  // namespace

void CDownloadJob::SetThreadStarterForTesting(ThreadStarter starter) {
  std::lock_guard<std::mutex> lock(g_seams_mutex);
  g_thread_starter = std::move(starter);
}

void CDownloadJob::SetWorkerParserFactoryForTesting(IPageParser* (*factory)()) {
  std::lock_guard<std::mutex> lock(g_seams_mutex);
  g_worker_parser_factory = factory;
}

CDownloadJob::CDownloadJob(CDownloadManager* manager) : manager_(manager) {}

CDownloadJob::~CDownloadJob() = default;

bool CDownloadJob::BuildStartLinks(const CDownloadRequest& request, std::string* start_page) {
  if (request.browser == nullptr) {
    // URL mode: one or two start links of their own.
    if (request.link_url.empty()) return false;
    *start_page = request.start_page.empty() ? request.link_url : request.start_page;
    tree_ = std::make_unique<CLinkNode>(LinkKind::Link, request.link_url, true);
    if (!request.second_link_url.empty()) {
      tree_->AppendSibling(
          std::make_unique<CLinkNode>(LinkKind::Link, request.second_link_url, true));
    }
    return true;
  }
  BSTR location;
  if (FAILED(request.browser->get_LocationURL(&location))) return false;
  *start_page = location;
  std::unique_ptr<IPageParser> parser(CreatePageParser());
  if (parser == nullptr || !parser->Init()) return false;
  html::Document* document = nullptr;
  if (FAILED(request.browser->get_Document(&document))) document = nullptr;
  // The parser marks the links inside the document's selection.
  if (!parser->ParseBrowserDocument(document, &tree_, nullptr) || tree_ == nullptr) {
    tree_.reset();
    return false;
  }
  // Without a selection the download covers the whole page.
  if (!tree_->AnyMarked()) tree_->MarkAll();
  return true;
}

bool CDownloadJob::Start(const CDownloadRequest* request) {
  if (request == nullptr || !IsSupportedRequest(*request)) return false;
  if (state_.load() != kJobNew) return false;
  // One storing download per collection: a second would take over the
  // first one's download gallery.
  if (request->collection->GetDownloadGallery() != nullptr) return false;
  collection_ = request->collection;
  options_ = *request->crawl_options;
  std::string start_page;
  if (!BuildStartLinks(*request, &start_page)) {
    tree_.reset();
    return false;
  }
  // A start page that is not an http or https address names no gallery.
  gallery_ = collection_->FindOrCreateGalleryForUrl(start_page.c_str());
  if (gallery_ == nullptr) {
    tree_.reset();
    return false;
  }
  gallery_->BeginDownload(start_page.c_str(), &options_);
  const bool kept_folders = collection_->GetKeepFolders();
  collection_->SetDownloadGallery(gallery_);
  collection_->SetKeepFolders((request->flags & kDownloadKeepFolders) != 0);
  state_.store(kJobStarted);
  if (!StartThread(&CDownloadJob::RunWorker)) {
    // Nothing runs: the job is not left Started for ever.
    collection_->ClearDownloadGallery();
    collection_->SetKeepFolders(kept_folders);
    state_.store(kJobNew);
    return false;
  }
  return true;
}

bool CDownloadJob::StartThread(void (CDownloadJob::*body)()) {
  std::shared_ptr<CDownloadJob> self = shared_from_this();
  return StartJobThread([self, body] { (self.get()->*body)(); });
}

bool CDownloadJob::Stop() {
  int32_t state = state_.load();
  if (state >= kJobStopRequested) return true;
  if (state == kJobNew) return false;
  if (state == kJobStarted) {
    // Remembered for the worker, which looks once it runs; looking at the
    // state again closes the gap in which it has just begun to run.
    stop_pending_.store(true);
    state = state_.load();
    if (state != kJobRunning) return state >= kJobStopRequested;
  }
  int32_t expected = kJobRunning;
  if (!state_.compare_exchange_strong(expected, kJobStopRequested)) {
    return expected >= kJobStopRequested;
  }
  // Without a thread of its own the stop runs here: the worker waits for it.
  if (!StartThread(&CDownloadJob::RunStop)) RunStop();
  return true;
}

void CDownloadJob::RunStop() {
  // The crawler is stopped first: a stop that comes before the sink has
  // attached it is kept by the crawler, so the crawl that then starts ends
  // at once.
  crawler_->StopCrawl();
  collection_->GetStoreSink()->Detach(crawler_.get());
  {
    std::lock_guard<std::mutex> lock(stopped_mutex_);
    int32_t expected = kJobStopRequested;
    state_.compare_exchange_strong(expected, kJobStopped);
  }
  stopped_.notify_all();
}

bool CDownloadJob::SetUpCrawler() {
  parser_.reset(CreateWorkerParser());
  if (parser_ == nullptr || !parser_->Init()) return false;
  parser_->SetTimeout(static_cast<DWORD>(options_.ReceiveTimeoutMs));
  crawler_.reset(CreateCrawler());
  if (crawler_ == nullptr || !crawler_->Init(parser_.get())) return false;
  crawler_->SetCrawlOptions(options_);
  crawler_->AddListener(this);
  return true;
}

void CDownloadJob::RunWorker() {
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  if (com && SetUpCrawler()) {
    state_.store(kJobRunning);
    ICrawlTarget* sink = collection_->GetStoreSink();
    // A stop asked while the job was Started: nothing was crawled, nothing
    // is to be detached.
    int32_t expected = kJobRunning;
    if (!stop_pending_.load() || !state_.compare_exchange_strong(expected, kJobStopped)) {
      // The crawl runs even when a stop has just come: the stop thread's
      // StopCrawl, which the crawler keeps, then ends it at once.
      sink->RunFromLinks(crawler_.get(), tree_.get());
      expected = kJobRunning;
      if (!state_.compare_exchange_strong(expected, kJobStopped)) {
        std::unique_lock<std::mutex> lock(stopped_mutex_);
        stopped_.wait(lock, [this] { return state_.load() == kJobStopped; });
      }
    }
    // On both paths, before the crawler goes: a no-op when the stop thread
    // detached it already.
    sink->Detach(crawler_.get());
    crawler_->RemoveListener(this);
  }
  TearDown();
  if (com) CoUninitialize();
}

void CDownloadJob::TearDown() {
  collection_->ClearDownloadGallery();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  state_.store(kJobDone);
  crawler_.reset();
  tree_.reset();
  parser_.reset();
  if (manager_ != nullptr) manager_->BroadcastJobFinished(this);
  collection_ = nullptr;
}

void CDownloadJob::WaitForEnd() {
  WaitWhileDispatching([this] { return !mutex_.try_lock(); });
  manager_ = nullptr;
  mutex_.unlock();
}

void CDownloadJob::ForgetManager() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  manager_ = nullptr;
}

void CDownloadJob::Forward(Broadcast broadcast, ICrawlPage* page) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (manager_ != nullptr) (manager_->*broadcast)(this, page);
}

void CDownloadJob::OnBuffered(ICrawlPage* page) {
  Forward(&CDownloadManager::BroadcastPageBuffered, page);
}

void CDownloadJob::OnDownloading(ICrawlPage* page) {
  Forward(&CDownloadManager::BroadcastPageDownloading, page);
}

void CDownloadJob::OnDropped(ICrawlPage* page) {
  Forward(&CDownloadManager::BroadcastPageDropped, page);
}

void CDownloadJob::OnSkipped(ICrawlPage* page) {
  Forward(&CDownloadManager::BroadcastPageSkipped, page);
}

void CDownloadJob::OnDone(ICrawlPage* page) {
  Forward(&CDownloadManager::BroadcastPageFinished, page);
}

void CDownloadJob::OnFailed(ICrawlPage* page) {
  Forward(&CDownloadManager::BroadcastPageFinished, page);
}

void CDownloadJob::OnPriorityChanged(ICrawlPage* page, int old_priority, int new_priority) {
  Forward(&CDownloadManager::BroadcastPagePriorityChanged, page);
}

void CDownloadJob::OnStalled(ICrawlPage* page) {
  Forward(&CDownloadManager::BroadcastPageStalled, page);
}

void CDownloadJob::OnProgress(ICrawlPage* page) {
  // The pause query and its wait run under the job's mutex too, so that a
  // manager past WaitForEnd never hears from the job again.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (manager_ == nullptr) return;
  manager_->BroadcastPageProgress(this, page);
  bool pause = false;
  manager_->BroadcastQueryPause(&pause);
  if (!pause) return;
  const CPageSet& active = crawler_->GetActivePages();
  for (CCrawlPage* active_page = active.First(); active_page != nullptr;
       active_page = active.Next(active_page)) {
    manager_->BroadcastPageStalled(this, active_page);
  }
  manager_->BroadcastWaitWhilePaused(active.Count());
}
