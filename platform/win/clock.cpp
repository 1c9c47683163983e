#include "platform/win/clock.h"

namespace {

class RealClock : public Clock {
 public:
  DWORD Now() override { return GetTickCount(); }
  void Sleep(DWORD milliseconds) override { ::Sleep(milliseconds); }
  DWORD Wait(DWORD count, const HANDLE* objects, DWORD timeout_ms,
             const std::function<bool()>& also_ready) override {
    return WaitForObjectsOr(count, objects, timeout_ms, also_ready);
  }
};

RealClock& Real() {
  static auto* clock = new RealClock;
  return *clock;
}

std::atomic<Clock*>& Installed() {
  static std::atomic<Clock*> clock{nullptr};
  return clock;
}

}  // namespace

Clock& CurrentClock() {
  Clock* clock = Installed().load();
  return clock != nullptr ? *clock : Real();
}

void SetClock(Clock* clock) { Installed().store(clock); }

DWORD FakeClock::Wait(DWORD count, const HANDLE* objects, DWORD timeout_ms,
                      const std::function<bool()>& also_ready) {
  if (timeout_ms == INFINITE) return WaitForObjectsOr(count, objects, INFINITE, also_ready);
  DWORD result = WaitForObjectsOr(count, objects, 0, also_ready);
  if (result == WAIT_TIMEOUT) now_ += timeout_ms;
  return result;
}
