#include "platform/win/message_pump.h"

#include "platform/win/clock.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"

namespace {

// A WM_QUIT met inside a helper, posted again when the helper returns.
class KeptQuit {
 public:
  KeptQuit() = default;
  ~KeptQuit() {
    if (seen_) PostQuitMessage(code_);
  }
  KeptQuit(const KeptQuit&) = delete;
  KeptQuit& operator=(const KeptQuit&) = delete;

  bool seen() const { return seen_; }

  // Dispatches every waiting message until the queue is empty or WM_QUIT
  // comes; nothing once the quit was seen.
  void Pump() {
    MSG message;
    while (!seen_ && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        seen_ = true;
        code_ = static_cast<int>(message.wParam);
        break;
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }

 private:
  bool seen_ = false;
  int code_ = 0;
};

}  // namespace

bool PumpPendingMessages() {
  KeptQuit quit;
  quit.Pump();
  return quit.seen();
}

DWORD WaitDispatchingMessages(DWORD count, const HANDLE* objects, DWORD timeout_ms) {
  if (count > MAXIMUM_WAIT_OBJECTS || (count > 0 && objects == nullptr)) return WAIT_FAILED;
  KeptQuit quit;
  Clock& clock = CurrentClock();
  DWORD start = clock.Now();
  for (;;) {
    DWORD left = INFINITE;
    if (timeout_ms != INFINITE) {
      DWORD elapsed = clock.Now() - start;
      left = elapsed >= timeout_ms ? 0 : timeout_ms - elapsed;
    }
    DWORD result;
    if (quit.seen()) {
      // No more dispatching: only the objects or the time-out end the wait.
      if (count == 0 && left == INFINITE) return WAIT_FAILED;  // it could never end
      result = clock.Wait(count, objects, left, []() { return false; });
    } else {
      result = MsgWaitForMultipleObjects(count, objects, FALSE, left, QS_ALLINPUT);
    }
    if (result == WAIT_OBJECT_0 + count && !quit.seen()) {
      quit.Pump();
      continue;
    }
    if (result == WAIT_TIMEOUT && left != 0 && timeout_ms != INFINITE) continue;
    return result;
  }
}

bool PollDispatchingMessages(const std::function<bool()>& done, int attempts, DWORD interval_ms) {
  KeptQuit quit;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (done()) return true;
    quit.Pump();
    CurrentClock().Sleep(interval_ms);
  }
  return false;
}

void WaitWhileDispatching(const std::function<bool()>& busy, DWORD slice_ms) {
  KeptQuit quit;
  while (busy()) {
    if (quit.seen()) {
      CurrentClock().Sleep(slice_ms);
    } else if (MsgWaitForMultipleObjects(0, nullptr, FALSE, slice_ms, QS_ALLINPUT) ==
               WAIT_OBJECT_0) {
      quit.Pump();
    }
  }
}
