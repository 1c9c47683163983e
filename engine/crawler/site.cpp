#include "engine/crawler/site.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/crawler/host_score.h"
#include "engine/crawler/robots_txt.h"
#include "engine/http/http_client.h"
#include "engine/http/page_data.h"
#include "engine/http/request_monitor.h"
#include "platform/base/last_error.h"

namespace {

constexpr const char kSecurePrefix[] = "https://";

uint64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The first kRobotsTxtLimit bytes of the content; `truncated` tells whether
// there was more.
std::string ReadCapped(CPageData* data, bool* truncated) {
  *truncated = false;
  LONG size = data->GetSize();
  if (size <= 0) return std::string();
  if (static_cast<size_t>(size) <= kRobotsTxtLimit) {
    std::string text(size, '\0');
    LONG read = data->ReadAll(text.data(), size);
    if (read < 0) return std::string();
    text.resize(read);
    return text;
  }
  // Too large to copy whole: read the head of the file that holds it.
  *truncated = true;
  const char* name = data->GetFileName();
  if (name == nullptr || *name == '\0') return std::string();
  std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(name, "rb"), fclose);
  if (file == nullptr) return std::string();
  std::string text(kRobotsTxtLimit, '\0');
  text.resize(fread(text.data(), 1, text.size(), file.get()));
  return text;
}

}  // namespace

CSite::CSite(const char* name, HostScore* score, CRobotsRules* robots, DWORD timeout_ms,
             RobotsReadCallback robots_read)
    : name_(name),
      score_(score),
      robots_(robots),
      timeout_ms_(timeout_ms),
      robots_read_(std::move(robots_read)) {
  secure_ = name_.rfind(kSecurePrefix, 0) == 0;
  host_ = secure_ ? name_.substr(strlen(kSecurePrefix)) : name_;
}

CSite::~CSite() {
  // Whatever the state of its request: the connection must not leak.
  if (connection_ != nullptr) HttpDisconnect(connection_);
}

bool CSite::Connect() {
  if (connection_ != nullptr) return false;
  connection_ = HttpConnect(host_.c_str(), secure_);
  if (connection_ == nullptr) return false;
  if (!robots_->IsRead() && !robots_->IsAsked()) AskForRobotsTxt();
  return true;
}

void CSite::AskForRobotsTxt() {
  // One byte past the read limit tells that the file was longer.
  const DWORD read_limit = static_cast<DWORD>(kRobotsTxtLimit) + 1;
  ResponseLimit limit{read_limit, read_limit, /*keep_head=*/true};
  robots_request_ = SendHttpRequest(connection_, "robots.txt", timeout_ms_, nullptr, true, limit);
  if (robots_request_ == 0) {
    robots_->SetRead();  // nothing to wait for: the host has no rules
    return;
  }
  robots_->SetAsked();
  robots_pending_ = true;
  robots_cut_ = false;
  robots_asked_tick_ = NowMs();
  WatchRequest(connection_, kWatchDone | kWatchProgress | kWatchStalled, &CSite::OnRobotsEvent,
               this);
}

bool CSite::Disconnect() {
  if (connection_ == nullptr) return true;
  if (robots_pending_ || GetRequestError(connection_) == ERROR_IO_PENDING) return false;
  HttpDisconnect(connection_);
  connection_ = nullptr;
  return true;
}

bool CSite::IsBusy() const {
  if (!robots_->IsRead()) return true;
  return connection_ != nullptr &&
         (IsRequestOpen(connection_) || GetRequestError(connection_) == ERROR_IO_PENDING);
}

bool CSite::IsRobotsRead() const { return robots_->IsRead(); }

bool CSite::IsPathDisallowed(std::string_view path) const { return robots_->Disallows(path); }

bool CSite::TryActivate() {
  if (active_) return false;
  active_ = true;
  ++activity_count_;
  return true;
}

bool CSite::Deactivate() {
  if (!active_) return false;
  active_ = false;
  idle_tick_ = NowMs();
  return true;
}

void CSite::EndActivity() {
  if (--activity_count_ <= 0) {
    activity_count_ = 0;
    Deactivate();
  }
}

void CSite::AddScore(int score) {
  ++score_->count;
  score_->total += score;
}

void CSite::OnRobotsEvent(CWebConnection* connection, DWORD event, void* context) {
  auto* site = static_cast<CSite*>(context);
  if (event == kWatchDone) {
    site->ReadRobotsTxt();
  } else if (!site->robots_cut_ && NowMs() - site->robots_asked_tick_ >= site->timeout_ms_) {
    // Still coming after its time in all: what has come is what is read.
    site->robots_cut_ = true;
    ForceRequestFinish(site->robots_request_, true);
  }
}

void CSite::ReadRobotsTxt() {
  robots_pending_ = false;
  std::string text;
  bool truncated = robots_cut_;
  RequestResult result = GetRequestResult(connection_);
  if (result.error == 0 && result.status_code == 200) {
    if (CPageData* data = result.page_data) {
      data->AddRef();
      bool capped = false;
      text = ReadCapped(data, &capped);
      data->Release();
      truncated = truncated || capped;
    }
  }
  robots_->SetRead(text, truncated);
  HttpReconnect(connection_, false);
  if (robots_read_) robots_read_(this);
}
