#ifndef SNAPVINE_APP_SLIDESHOW_TIMER_H_
#define SNAPVINE_APP_SLIDESHOW_TIMER_H_

// The slideshow's thread timer: one per user-interface thread, found by the
// timer procedure through the calling thread's entry in a process-wide
// CThreadInstanceList (the procedure carries no pointer to the band).
//
// A tick reaches its target only while the thread's entry holds that very
// timer, so a tick still queued when the timer was killed does nothing; and
// a tick dispatched from inside a nested message loop of the target's own
// tick (a page load it waits for) is dropped, so ticks never pile up.
//
// Threads: the user-interface thread that starts the timer; the target is
// called on it, from inside its message dispatching.

#include <cstdint>

#include "app/thread_instance_list.h"
#include "platform/win/win_types.h"

class ISlideshowTarget {
 public:
  // One tick of the slideshow.
  virtual void OnSlideshowTimer() = 0;

 protected:
  ~ISlideshowTarget() = default;
};

class CSlideshowTimer {
 public:
  // Sets the calling thread's slideshow timer, which calls
  // target->OnSlideshowTimer() every `interval_ms` (not owned; it must stay
  // until Stop). False, with nothing set or left behind, when the thread
  // already has a slideshow timer or no timer can be set.
  static bool Start(ISlideshowTarget* target, UINT interval_ms);
  // Kills the calling thread's timer when `target` started it, and removes
  // the thread's entry; no tick reaches the target afterwards.
  static void Stop(ISlideshowTarget* target);
  // Whether the calling thread's slideshow timer runs for `target`.
  static bool IsRunning(ISlideshowTarget* target);

  // The process-wide list of slideshow timers, one entry per thread.
  static CThreadInstanceList<ISlideshowTarget>& List();
};

#endif  // SNAPVINE_APP_SLIDESHOW_TIMER_H_
