#ifndef SNAPVINE_ENGINE_HTTP_WAKE_SIGNAL_H_
#define SNAPVINE_ENGINE_HTTP_WAKE_SIGNAL_H_

// How the threads of the HTTP client tell a waiting thread that something
// happened, so that it wakes at once instead of on its next tick. Each is
// held by shared pointer by the waiter and by the records that signal it, so
// a signal that comes after the waiter has gone is harmless. Any thread.

#include <condition_variable>
#include <mutex>

#include "platform/base/kernel.h"

// Wakes one reader thread. A signal given while nobody waits is kept for
// the next wait. It has a lock of its own, so a signal wakes no other thread.
class CWakeSignal {
 public:
  void Signal();
  // Waits until signalled (taking the signal) or until `timeout_ms` passed;
  // true when signalled.
  bool Wait(DWORD timeout_ms);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_ = false;  // guarded by mutex_
};

// Wakes a request monitor: an automatic-reset kernel event, so that the
// monitor can wait for it and for its stop event together.
class CWakeEvent {
 public:
  CWakeEvent() : event_(CreateEvent(false, false)) {}
  ~CWakeEvent() { CloseHandle(event_); }
  CWakeEvent(const CWakeEvent&) = delete;
  CWakeEvent& operator=(const CWakeEvent&) = delete;

  void Signal() { SetEvent(event_); }
  HANDLE handle() const { return event_; }

 private:
  HANDLE event_;
};

#endif  // SNAPVINE_ENGINE_HTTP_WAKE_SIGNAL_H_
