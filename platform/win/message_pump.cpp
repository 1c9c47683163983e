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

  // Dispatches waiting messages until the queue is empty, WM_QUIT comes or
  // `limit` messages were dispatched (0: no limit); nothing once the quit
  // was seen. The waits pass a limit, so that their condition is looked at
  // again even while other threads keep posting.
  void Pump(int limit = 0) {
    MSG message;
    for (int dispatched = 0; !seen_ && (limit == 0 || dispatched < limit) &&
                             PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
         ++dispatched) {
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

// How many messages a wait dispatches before it looks at its condition again.
constexpr int kMessagesPerCheck = 256;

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
      quit.Pump(kMessagesPerCheck);
      // Time is up: messages that keep coming do not hold the wait, only
      // an object signalled by now still wins over the time-out.
      if (left == 0) {
        return count == 0 ? WAIT_TIMEOUT : clock.Wait(count, objects, 0, []() { return false; });
      }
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
    quit.Pump(kMessagesPerCheck);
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
      quit.Pump(kMessagesPerCheck);
    }
  }
}
