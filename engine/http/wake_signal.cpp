/*
 * Merges signals into one flag under the mutex, so two before a wait end only one wait, and a
 * spurious wake-up ends none.
 */
#include "engine/http/wake_signal.h"

#include <chrono>

void CWakeSignal::Signal() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = true;
  }
  changed_.notify_one();
}

bool CWakeSignal::Wait(DWORD timeout_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  bool woken = changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                 [this] { return signalled_; });
  signalled_ = false;
  return woken;
}
