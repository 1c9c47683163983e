// The download of a crawl page and the handling of its result. Everything
// here runs on the crawling thread, inside the request monitor.

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/common/crawl_options.h"
#include "engine/common/link_node.h"
#include "engine/common/image_size.h"
#include "engine/common/picture_types.h"
#include "engine/common/trace.h"
#include "engine/crawler/crawl_page.h"
#include "engine/crawler/crawl_context.h"
#include "engine/crawler/page_observer.h"
#include "engine/crawler/site.h"
#include "engine/crawler/skip_reason.h"
#include "engine/crawler/url_key.h"
#include "engine/html/page_parser.h"
#include "engine/http/http_client.h"
#include "engine/http/page_data.h"
#include "engine/http/request_monitor.h"
#include "engine/http/transfer_stats.h"
#include "platform/base/last_error.h"

namespace {

constexpr DWORD kHttpErrorStatus = 400;

constexpr const char* kTextMimeTypes[] = {"text/html", "text/plain"};

bool IsPictureType(int type) { return FindPictureType(type) != nullptr; }

}  // namespace

int PageTypeFromMime(const char* mime) {
  if (mime == nullptr) return kPageUnknown;
  for (const char* text : kTextMimeTypes) {
    if (strncasecmp(mime, text, strlen(text)) == 0) return kPageText;
  }
  return PictureTypeOfMime(mime);
}

std::string CCrawlPage::RequestPath() const {
  std::string path = link_.GetPath() != nullptr ? link_.GetPath() : "";
  if (link_.GetQuery() != nullptr) {
    path += '?';
    path += link_.GetQuery();
  }
  return path;
}

bool CCrawlPage::StartFetch(CSite* site) {
  if (state_ != kPageNew || GetUrl() == nullptr || *GetUrl() == '\0') return false;
  site_ = site;
  connection_ = site->GetConnection();
  if (site->IsBusy()) {
    // A previous request still occupies the connection.
    WatchRequest(connection_, kWatchConnectionFree, &CCrawlPage::OnConnectionFree, this);
    SetState(kPageWaitingForConnection);
    return true;
  }
  if (site->IsPathDisallowed(UrlKey(RequestPath()))) return false;
  if (!SendNow()) return false;
  SetState(kPageDownloading);
  return true;
}

bool CCrawlPage::SendNow() {
  stats_ = CreateTransferStats();
  if (stats_ != nullptr) stats_->Start();
  // No more is read than can be used: a text page up to what the parser
  // reads, anything else up to the largest file kept.
  ResponseLimit limit;
  limit.max_text_bytes = static_cast<DWORD>(html_size_limit_);
  limit.max_other_bytes = static_cast<DWORD>(std::max(0, context_->GetOptions().MaxFileSize));
  request_ = SendHttpRequest(connection_, RequestPath().c_str(), static_cast<DWORD>(timeout_ms_),
                             GetReferer(), true, limit);
  if (request_ == 0) return false;
  WatchRequest(connection_, kWatchDone | kWatchProgress | kWatchStalled,
               &CCrawlPage::OnRequestEventThunk, this);
  return true;
}

void CCrawlPage::OnConnectionFree(CWebConnection* connection, DWORD event, void* context) {
  auto* page = static_cast<CCrawlPage*>(context);
  // Event 2 instead of 1 means the monitor is ending: nothing may be sent.
  if (event != kWatchConnectionFree) {
    page->EndRequestAndFail();
    return;
  }
  page->SendRequest();
}

void CCrawlPage::SendRequest() {
  if (observers_.empty() || context_->IsStopping()) {
    EndRequestAndFail();
    return;
  }
  if (site_->IsBusy()) {
    WatchRequest(connection_, kWatchConnectionFree, &CCrawlPage::OnConnectionFree, this);
    return;
  }
  // The host's robots.txt was read before its pages got sites; it applies
  // to a page that waited for its connection too.
  if (site_->IsPathDisallowed(UrlKey(RequestPath())) || !SendNow()) {
    SetState(kPageFailed);
    return;
  }
  SetState(kPageDownloading);
}

void CCrawlPage::OnRequestEventThunk(CWebConnection* connection, DWORD event, void* context) {
  static_cast<CCrawlPage*>(context)->OnRequestEvent(event);
}

void CCrawlPage::OnRequestEvent(DWORD event) {
  switch (event) {
    case kWatchDone:
      UpdateProgress();
      HandleResult();  // may delete the page
      break;
    case kWatchProgress:
      UpdateProgress();
      if (GetRequestError(connection_) == ERROR_IO_PENDING && stats_ != nullptr &&
          stats_->IsComplete()) {
        ForceRequestFinish(request_, true);
      }
      break;
    case kWatchStalled: {
      std::vector<IPageObserver*> observers(observers_.begin(), observers_.end());
      for (IPageObserver* observer : observers) observer->OnPageStalled(this);
      break;
    }
    default:
      break;
  }
}

void CCrawlPage::UpdateProgress() {
  if (stats_ == nullptr || reason_ == kSkipKilled) return;
  const RequestResult result = GetRequestResult(connection_);
  stats_->SetTotal(static_cast<LONG>(result.size));
  stats_->AddSample(static_cast<LONG>(result.bytes_received));
  std::vector<IPageObserver*> observers(observers_.begin(), observers_.end());
  for (IPageObserver* observer : observers) observer->OnPageProgress(this);
}

void CCrawlPage::EndRequest() {
  if (connection_ != nullptr) HttpReconnect(connection_, false);
}

void CCrawlPage::EndRequestAndFail() {
  EndRequest();
  SetState(kPageFailed);
}

void CCrawlPage::HandleResult() {
  if (observers_.empty()) {
    EndRequestAndFail();
    return;
  }
  const RequestResult result = GetRequestResult(connection_);
  const DWORD error = result.error;
  if (error != 0 && stats_ != nullptr && stats_->IsComplete()) {
    Trace("-->Success(] : %s", GetUrl());
  } else if (error != 0) {
    Trace("-->Error %-4d  : %s", static_cast<int>(error), GetUrl());
    transport_error_ = error;
    EndRequestAndFail();
    return;
  } else {
    Trace("-->Success     : %s", GetUrl());
  }
  // An error answer is no page, whatever its body looks like.
  const DWORD status = result.status_code;
  if (status >= kHttpErrorStatus) {
    Trace("-->Error %-4d  : %s", static_cast<int>(status), GetUrl());
    http_status_ = status;
    EndRequestAndFail();
    return;
  }
  // Cut at its limit: more than the parser reads or than a kept file may be.
  if (result.cut) {
    SetReason(kSkipFileTooLarge);
    EndRequest();
    SetState(kPageDone);
    return;
  }
  CPageData* data = result.page_data;
  const std::string mime = data != nullptr ? data->GetMimeType() : std::string();
  if (mime.empty()) {
    EndRequestAndFail();
    return;
  }
  Trace("-->Mime-type = %s", mime.c_str());
  type_ = PageTypeFromMime(mime.c_str());
  if (type_ == kPageUnknown && GetReason() != kSkipOk) {
    EndRequest();
    SetState(kPageDone);
    return;
  }
  if (data->GetSize() <= 0) {
    type_ = kPageUnknown;
    EndRequestAndFail();
    return;
  }
  data->AddRef();
  size_ = data->GetSize();
  if (stats_ != nullptr) stats_->SetFinalSize(size_);
  if (type_ == kPageText && size_ < html_size_limit_) {
    std::string html(size_, '\0');
    const int read = data->ReadAll(html.data(), size_);
    data->Release();
    html.resize(read > 0 ? read : 0);
    std::unique_ptr<CLinkNode> tree;
    std::optional<std::string> body;
    IPageParser* parser = context_->GetParser();
    if (parser == nullptr || !parser->ParsePage(GetUrl(), html.c_str(), &tree, &body)) {
      Trace("Error parsing %s/%s", site_->GetName().c_str(), GetUrl());
      type_ = kPageUnknown;
      EndRequestAndFail();
      return;
    }
    html_text_ = std::make_unique<std::string>(std::move(html));
    if (body.has_value()) body_text_ = std::make_unique<std::string>(std::move(*body));
    SetLinkLists(tree.get());
  } else if (GetReason() == kSkipOk || context_->GetOptions().FileTypes.HasType(type_)) {
    content_ = data;
  } else {
    data->Release();
  }
  if (IsPictureType(type_)) MeasurePicture();
  EndRequest();
  SetState(kPageDone);
}

void CCrawlPage::SetLinkLists(const CLinkNode* tree) {
  for (const CLinkNode* level = tree; level != nullptr; level = level->GetFirstChild()) {
    for (const CLinkNode* node = level; node != nullptr; node = node->GetNext()) {
      const int kind = static_cast<int>(node->GetKind());
      if (kind >= 0 && kind < 4) links_[kind].push_back(node->GetLinkInfo());
    }
  }
}

void CCrawlPage::MeasurePicture() {
  if (content_ == nullptr) return;
  int width = 0;
  int height = 0;
  // The header nearly always lies in the head the page data keeps, which
  // saves opening the file just written; only a longer one is read there.
  const std::string_view head = content_->GetHead();
  bool cut_short = false;
  bool found = GetPictureSizeOfBytes(type_, head.data(), head.size(), &width, &height, &cut_short);
  if (!found && cut_short && static_cast<LONG>(head.size()) < content_->GetSize()) {
    const char* name = content_->GetFileName();
    if (name == nullptr || *name == '\0') return;
    found = GetPictureSize(type_, name, &width, &height);
  }
  if (found) {
    width_ = width;
    height_ = height;
  }
}
