#ifndef SNAPVINE_APP_DOWNLOAD_STATUS_LISTENER_H_
#define SNAPVINE_APP_DOWNLOAD_STATUS_LISTENER_H_

// The Status box's download figures: a listener of the band's download
// manager that counts the running download's pages and shows "done/total",
// the pages finished (well or not) over the pages taken into the crawler's
// queue and not dropped ("3/8"). A stop shows "Stopping..." until the end,
// and Clear empties the box.
//
// Every text reaches the callback on the user-interface thread, in the
// order the texts were made. A count is made on the job's worker thread and
// queued for the user-interface thread (the band's task queue); Reset,
// ShowStopping and Clear run on the user-interface thread and start a new
// generation of texts, so a count made before them, still queued, is
// dropped when its turn comes instead of overwriting their text. No count
// is shown while a stop is in progress.
//
// Threads: the page events on the job's worker thread, the rest on the
// user-interface thread. mutex_ guards the counters, the stopping flag and
// the generation; a count is checked and queued under it, so it cannot slip
// in after a ShowStopping or Clear that comes later.

#include <cstdint>
#include <mutex>
#include <string>

#include "downloads/download_listener.h"

class CUiTaskQueue;

// Receives each Status text on the user-interface thread, with the context
// the listener was given.
using StatusTextCallback = void (*)(const char* text, void* context);

class CDownloadStatusListener : public CDownloadListener {
 public:
  // `queue` (not owned) carries the counts to the user-interface thread and
  // must outlive the listener's last event; once it is closed, counts are
  // dropped. `context` is passed to `callback` as it stands.
  CDownloadStatusListener(StatusTextCallback callback, void* context, CUiTaskQueue* queue);

  // CDownloadListener, on the worker thread.
  void OnPageBuffered(CDownloadJob* job, ICrawlPage* page) override;
  void OnPageDropped(CDownloadJob* job, ICrawlPage* page) override;
  void OnPageFinished(CDownloadJob* job, ICrawlPage* page) override;

  // The counters start again from 0; nothing is shown. The flag has no
  // meaning of its own and is ignored.
  virtual void Reset(bool flag);
  // A stop is in progress: "Stopping...", and no count until Clear.
  virtual void ShowStopping();
  // The stop has ended (or nothing runs): the empty text, counters at 0.
  virtual void Clear();
  // Queues the count as "%d/%d" (done/total), unless a stop is in progress.
  virtual void Show();

 private:
  void ShowLocked();
  // On the user-interface thread: a queued count, shown unless a newer
  // generation began or a stop is in progress.
  void Deliver(const std::string& text, uint64_t generation);

  StatusTextCallback callback_;
  void* context_;
  CUiTaskQueue* queue_;

  std::mutex mutex_;
  int32_t total_ = 0;        // guarded by mutex_
  int32_t done_ = 0;         // guarded by mutex_
  bool stopping_ = false;    // guarded by mutex_
  uint64_t generation_ = 0;  // guarded by mutex_
};

#endif  // SNAPVINE_APP_DOWNLOAD_STATUS_LISTENER_H_
