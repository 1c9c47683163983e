#ifndef SNAPVINE_PLATFORM_WIN_CLOCK_H_
#define SNAPVINE_PLATFORM_WIN_CLOCK_H_

// The clock of the message loop: message times, timer due times, the
// time-outs of message waits and the sleeps of the polling helpers. It is
// process-wide and replaceable, so that user-interface tests run their 10 ms
// polls and slideshow intervals in virtual time.
//
// Threads: CurrentClock may be called from any thread; SetClock only while no
// other thread uses the clock (at the start and end of a test).

#include <atomic>
#include <functional>

#include "platform/base/kernel.h"
#include "platform/base/types.h"

class Clock {
 public:
  virtual ~Clock() = default;

  // Milliseconds since an arbitrary start, wrapping as GetTickCount does.
  virtual DWORD Now() = 0;
  virtual void Sleep(DWORD milliseconds) = 0;
  // WaitForObjectsOr with the time-out counted on this clock.
  virtual DWORD Wait(DWORD count, const HANDLE* objects, DWORD timeout_ms,
                     const std::function<bool()>& also_ready) = 0;
};

// The clock in use: the real one unless a test set another.
Clock& CurrentClock();
// Makes `clock` (not owned; null for the real clock) the clock in use.
void SetClock(Clock* clock);

// Virtual time. Sleep advances it at once. A wait first looks whether it is
// satisfied; if not, a finite time-out passes at once in virtual time
// (WAIT_TIMEOUT), while an infinite one blocks for real, so that a post from
// another thread can still end it.
class FakeClock : public Clock {
 public:
  explicit FakeClock(DWORD start = 1000) : now_(start) {}

  DWORD Now() override { return now_.load(); }
  void Sleep(DWORD milliseconds) override { now_ += milliseconds; }
  DWORD Wait(DWORD count, const HANDLE* objects, DWORD timeout_ms,
             const std::function<bool()>& also_ready) override;

  void Advance(DWORD milliseconds) { now_ += milliseconds; }

 private:
  std::atomic<DWORD> now_;
};

// Installs a FakeClock for the object's lifetime.
class ScopedFakeClock {
 public:
  ScopedFakeClock() { SetClock(&clock_); }
  ~ScopedFakeClock() { SetClock(nullptr); }
  ScopedFakeClock(const ScopedFakeClock&) = delete;
  ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;

  FakeClock& clock() { return clock_; }

 private:
  FakeClock clock_;
};

#endif  // SNAPVINE_PLATFORM_WIN_CLOCK_H_
