#ifndef SNAPVINE_PLATFORM_WIN_MESSAGE_PUMP_H_
#define SNAPVINE_PLATFORM_WIN_MESSAGE_PUMP_H_

// The waits of the user-interface thread that keep its messages flowing:
// window procedures, timers and posted messages of the thread run inside
// them, and may start nested waits.
//
// WM_QUIT is never lost in them: a helper that retrieves it stops
// dispatching, lets its own wait end by its own rule, and posts the quit
// again (same exit code) before it returns, so that the outer loop sees it.
//
// While other threads (or handlers) keep posting, a wait dispatches at most
// a few hundred messages before it looks at its condition or time-out again.
//
// Time (time-outs, sleeps) is CurrentClock()'s (clock.h). Call on the thread
// whose messages are to be dispatched.

#include <functional>

#include "platform/base/kernel.h"

// Removes, translates and dispatches every waiting message. Returns true
// when it met WM_QUIT, which it posted again and did not dispatch.
bool PumpPendingMessages();

// Waits until one of `objects` is signalled (WAIT_OBJECT_0 + index) or the
// time-out passes (WAIT_TIMEOUT), dispatching messages meanwhile. `count`
// may be 0: a dispatching sleep. WAIT_FAILED for bad arguments.
DWORD WaitDispatchingMessages(DWORD count, const HANDLE* objects, DWORD timeout_ms);

// Up to `attempts` times: when `done()` answers true, returns true at once;
// otherwise dispatches the waiting messages and sleeps `interval_ms`. False
// when the last attempt still found it not done.
bool PollDispatchingMessages(const std::function<bool()>& done, int attempts, DWORD interval_ms);

// Dispatches messages, waiting at most `slice_ms` at a time for new ones,
// for as long as `busy()` answers true; it is tested again after every
// dispatch and every slice, so a condition that another thread changes ends
// the wait even when no message comes.
void WaitWhileDispatching(const std::function<bool()>& busy, DWORD slice_ms = 10);

#endif  // SNAPVINE_PLATFORM_WIN_MESSAGE_PUMP_H_
