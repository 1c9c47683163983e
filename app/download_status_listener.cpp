#include "app/download_status_listener.h"

#include <cstdio>

#include "app/ui_task_queue.h"

CDownloadStatusListener::CDownloadStatusListener(StatusTextCallback callback, void* context,
                                                 CUiTaskQueue* queue)
    : callback_(callback), context_(context), queue_(queue) {}

void CDownloadStatusListener::OnPageBuffered(CDownloadJob*, ICrawlPage*) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++total_;
  ShowLocked();
}

void CDownloadStatusListener::OnPageDropped(CDownloadJob*, ICrawlPage*) {
  std::lock_guard<std::mutex> lock(mutex_);
  --total_;
  ShowLocked();
}

void CDownloadStatusListener::OnPageFinished(CDownloadJob*, ICrawlPage*) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++done_;
  ShowLocked();
}

void CDownloadStatusListener::Reset(bool) {
  std::lock_guard<std::mutex> lock(mutex_);
  total_ = 0;
  done_ = 0;
  ++generation_;
}

void CDownloadStatusListener::ShowStopping() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    ++generation_;
  }
  if (callback_ != nullptr) callback_("Stopping...", context_);
}

void CDownloadStatusListener::Clear() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
    total_ = 0;
    done_ = 0;
    ++generation_;
  }
  if (callback_ != nullptr) callback_("", context_);
}

void CDownloadStatusListener::Show() {
  std::lock_guard<std::mutex> lock(mutex_);
  ShowLocked();
}

void CDownloadStatusListener::ShowLocked() {
  if (stopping_ || queue_ == nullptr) return;
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d", done_, total_);
  uint64_t generation = generation_;
  queue_->Post([this, shown = std::string(text), generation] { Deliver(shown, generation); });
}

void CDownloadStatusListener::Deliver(const std::string& text, uint64_t generation) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (generation != generation_ || stopping_) return;
  }
  if (callback_ != nullptr) callback_(text.c_str(), context_);
}
