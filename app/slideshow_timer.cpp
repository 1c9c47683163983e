#include "app/slideshow_timer.h"

#include "platform/win/message_queue.h"

namespace {

// True while the calling thread runs a tick: a tick dispatched meanwhile by
// a nested loop is dropped.
thread_local bool ticking = false;

void SlideshowTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  CThreadInstanceList<ISlideshowTarget>::Entry* entry = CSlideshowTimer::List().FindEntry();
  if (entry == nullptr || entry->instance == nullptr || entry->handle != id || ticking) return;
  ticking = true;
  // The tick may stop the slideshow, which removes the entry: it is not
  // touched after the call.
  entry->instance->OnSlideshowTimer();
  ticking = false;
}

}  // namespace

CThreadInstanceList<ISlideshowTarget>& CSlideshowTimer::List() {
  // An object, not a pointer to one: it goes with the band library when
  // that is unloaded.
  static CThreadInstanceList<ISlideshowTarget> list;
  return list;
}

bool CSlideshowTimer::Start(ISlideshowTarget* target, UINT interval_ms) {
  if (target == nullptr) return false;
  CThreadInstanceList<ISlideshowTarget>::Entry* entry = List().GetEntry();
  if (entry->handle != 0) return false;
  UINT_PTR timer = SetTimer(nullptr, 0, interval_ms, &SlideshowTimerProc);
  if (timer == 0) {
    List().RemoveEntry();
    return false;
  }
  entry->instance = target;
  entry->handle = timer;
  return true;
}

void CSlideshowTimer::Stop(ISlideshowTarget* target) {
  uintptr_t timer = 0;
  if (List().Release(target, &timer) && timer != 0) KillTimer(nullptr, timer);
}

bool CSlideshowTimer::IsRunning(ISlideshowTarget* target) { return List().IsHeldBy(target); }
