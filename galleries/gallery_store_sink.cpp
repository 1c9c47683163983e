#include "galleries/gallery_store_sink.h"

#include "engine/common/trace.h"
#include "engine/crawler/crawl_page_interface.h"
#include "engine/crawler/crawler.h"
#include "engine/crawler/skip_reason.h"
#include "galleries/gallery_collection.h"
#include "galleries/picture.h"

namespace {

const char* UrlOf(ICrawlPage* page) {
  const char* url = page->GetUrl();
  return url != nullptr ? url : "(no URL)";
}

}  // namespace

CGalleryStoreSink::~CGalleryStoreSink() {
  std::lock_guard<std::mutex> lock(attach_mutex_);
  if (attached_ != nullptr) attached_->RemoveListener(this);
}

bool CGalleryStoreSink::RunFromLinks(ICrawler* crawler, const CLinkNode* tree) {
  ClearStoreQueue();
  if (crawler == nullptr) return false;
  {
    std::lock_guard<std::mutex> lock(attach_mutex_);
    if (attached_ != nullptr && attached_ != crawler) return false;
    // The same crawler again is not registered twice.
    if (attached_ == nullptr) {
      attached_ = crawler;
      crawler->AddListener(this);
    }
  }
  crawler->StartFromLinks(tree);
  // The crawl has ended, or was stopped: nothing stored stays pending.
  collection_->SavePendingGalleries();
  return true;
}

void CGalleryStoreSink::Detach(ICrawler* crawler) {
  {
    std::lock_guard<std::mutex> lock(attach_mutex_);
    if (crawler == nullptr || attached_ != crawler) return;
  }
  // Outside every lock: the crawl stores pictures until it has ended.
  crawler->StopCrawl();
  collection_->SavePendingGalleries();
  std::lock_guard<std::mutex> lock(attach_mutex_);
  if (attached_ != crawler) return;  // the other detaching thread was first
  crawler->RemoveListener(this);
  attached_ = nullptr;
}

CPicture* CGalleryStoreSink::NextStoredPicture(bool peek) {
  std::lock_guard<std::recursive_mutex> lock(collection_->Mutex());
  while (!queue_.empty() && queue_.front()->IsDeleted()) queue_.pop_front();
  if (queue_.empty()) return nullptr;
  CPicture* picture = queue_.front();
  if (!peek) queue_.pop_front();
  return picture;
}

void CGalleryStoreSink::ClearStoreQueue() {
  std::lock_guard<std::recursive_mutex> lock(collection_->Mutex());
  queue_.clear();
}

bool CGalleryStoreSink::Filter(ICrawlPage* page, int* reason) {
  if (!collection_->IsAlreadyStored(page)) return false;
  *reason = kSkipAlreadyDownloaded;
  return true;
}

void CGalleryStoreSink::OnDone(ICrawlPage* page) {
  const int reason = page->GetReason();
  if (reason != kSkipOk) {
    Trace("Skipping (%d) %s", reason, UrlOf(page));
    return;
  }
  CPicture* picture = collection_->StoreResource(page);
  if (picture == nullptr) {
    Trace("Skipping (store failed) %s", UrlOf(page));
    return;
  }
  std::lock_guard<std::recursive_mutex> lock(collection_->Mutex());
  queue_.push_back(picture);
}
