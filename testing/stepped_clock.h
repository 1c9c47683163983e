#ifndef SNAPVINE_TESTING_STEPPED_CLOCK_H_
#define SNAPVINE_TESTING_STEPPED_CLOCK_H_

// A clock for tests that mix real work on other threads (page loads, a
// download) with timers they want to fire exactly when they say: the time
// is the real tick count plus every step the test took, and sleeps and
// waits are real. A timer whose interval is far longer than any test runs
// (an hour) therefore falls due only when the test steps the clock past it,
// while polls, waits and time-outs behave as with the real clock.
//
// Threads: Now from any thread; Advance on any thread, best on the thread
// whose timers it makes due (a thread blocked in a wait sees the step at
// its next wake-up).

#include <atomic>

#include "platform/win/clock.h"

namespace testing_support {

class SteppedClock : public Clock {
 public:
  DWORD Now() override { return GetTickCount() + offset_.load(); }
  void Sleep(DWORD milliseconds) override { ::Sleep(milliseconds); }
  DWORD Wait(DWORD count, const HANDLE* objects, DWORD timeout_ms,
             const std::function<bool()>& also_ready) override {
    return WaitForObjectsOr(count, objects, timeout_ms, also_ready);
  }

  void Advance(DWORD milliseconds) { offset_ += milliseconds; }

 private:
  std::atomic<DWORD> offset_{0};
};

// Installs the process's SteppedClock for the object's lifetime. The clock
// itself is never destroyed, so a thread that still reads the time after
// the test (a loader finishing) reads a live clock; its steps add up from
// one test to the next, and time only ever moves forward.
class ScopedSteppedClock {
 public:
  ScopedSteppedClock() { SetClock(&clock()); }
  ~ScopedSteppedClock() { SetClock(nullptr); }
  ScopedSteppedClock(const ScopedSteppedClock&) = delete;
  ScopedSteppedClock& operator=(const ScopedSteppedClock&) = delete;

  static SteppedClock& clock() {
    static auto* clock = new SteppedClock;
    return *clock;
  }
};

}  // namespace testing_support

#endif  // SNAPVINE_TESTING_STEPPED_CLOCK_H_
