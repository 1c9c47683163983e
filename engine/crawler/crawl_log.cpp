#include "engine/crawler/crawl_log.h"

#include "engine/common/trace.h"
#include "engine/crawler/crawl_page.h"
#include "engine/crawler/skip_reason.h"

namespace {

// The depth is known only to the crawler's own pages.
int DepthOf(ICrawlPage* page) {
  auto* crawl_page = dynamic_cast<CCrawlPage*>(page);
  return crawl_page != nullptr ? crawl_page->GetDepth() : 0;
}

}  // namespace

void CCrawlLog::OnBuffered(ICrawlPage* page) {
  Trace("BUFFERING: %s (%d)", page->GetUrl(), DepthOf(page));
}

void CCrawlLog::OnDownloading(ICrawlPage* page) {
  Trace("DOWNLOADING: %s (%d)", page->GetUrl(), DepthOf(page));
}

void CCrawlLog::OnDropped(ICrawlPage* page) {
  Trace("DROPPING: %s (%d)", page->GetUrl(), DepthOf(page));
}

void CCrawlLog::OnSkipped(ICrawlPage* page) {
  int reason = page->GetReason();
  const char* text = SkipReasonText(reason);
  if (text != nullptr) {
    Trace("SKIPPING: %s (REASON=%s)", page->GetUrl(), text);
  } else {
    Trace("SKIPPING: %s (REASON=%d)", page->GetUrl(), reason);
  }
}
