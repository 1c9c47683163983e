#ifndef SNAPVINE_ENGINE_HTTP_REQUEST_MONITOR_H_
#define SNAPVINE_ENGINE_HTTP_REQUEST_MONITOR_H_

// The request monitor: how the crawl thread learns what its HTTP requests
// did. A thread adds watches for the current request of its connections and
// runs its monitor's loop (RunRequestMonitor), which calls the watches'
// callbacks on that thread:
//   - 4 (progress) at each pass in which the request has received more bytes;
//   - 8 (stalled) once, when the request still runs more than 3000 ms after
//     the watch was added, whatever arrived meanwhile;
//   - once the request no longer runs, and for a mask with 1 (connection
//     free) only once the connection has no open request either, the watch
//     ends with one call whose event is the mask's 1 and 2 bits (none
//     without them).
// When the loop ends, every watch left gets 2 (done), whatever its mask.
//
// The loop passes over its watches whenever one of its requests ends, gets
// more bytes or its connection becomes free, and at least every 100 ms (on
// which the stall is checked); it uses no time while nothing happens.
//
// Threads: a monitor belongs to one thread; only that thread adds watches to
// it and runs it, and every callback runs there. The process's monitors sit
// in one table with a lock of its own.

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>

#include "platform/base/kernel.h"

class CWakeEvent;
class CWebConnection;

enum WatchEvent : DWORD {
  kWatchConnectionFree = 1,
  kWatchDone = 2,
  kWatchProgress = 4,
  kWatchStalled = 8,
};
using WatchCallback = void (*)(CWebConnection* connection, DWORD event, void* context);

// Adds a watch for the connection's current request to the calling thread's
// monitor (made on first use). `callback` may be null.
void WatchRequest(CWebConnection* connection, DWORD mask, WatchCallback callback, void* context);

// The calling thread's monitor loop: returns when no watch is left or
// `stop_event` (may be null) is signalled. Watches whose requests still run
// then get up to 10 s in all to end, and those left are reported done with
// their request's error set to 997 (ERROR_IO_PENDING).
void RunRequestMonitor(HANDLE stop_event);

// What wakes the calling thread's monitor loop: the HTTP client signals it
// when a request sent on this thread ends, receives bytes or is closed.
std::shared_ptr<CWakeEvent> CurrentMonitorWake();

struct RequestMonitor;

// The process's monitors by thread id.
class CRequestMonitors {
 public:
  CRequestMonitors();
  ~CRequestMonitors();
  CRequestMonitors(const CRequestMonitors&) = delete;
  CRequestMonitors& operator=(const CRequestMonitors&) = delete;

  // The calling thread's monitor, made on first use; it stays in the table
  // until Take.
  RequestMonitor* ForCurrentThread();
  // Takes the calling thread's monitor out of the table.
  std::unique_ptr<RequestMonitor> TakeCurrent();
  std::size_t Count();

  // How long a stopping loop waits in all for running requests, in 100 ms
  // pauses (100 by default).
  int grace_pauses() const { return grace_pauses_; }
  void set_grace_pauses(int pauses) { grace_pauses_ = pauses; }

 private:
  std::mutex mutex_;
  std::map<DWORD, std::unique_ptr<RequestMonitor>> monitors_;  // guarded by mutex_
  std::atomic<int> grace_pauses_{100};
};

// The table every call of this file uses: the process's own, or the one a
// test set (null sets the process's own again). Set it only while no
// monitor runs.
CRequestMonitors& GetRequestMonitors();
void SetRequestMonitorsForTesting(CRequestMonitors* monitors);

// Frees the process's table, which otherwise lives until the process ends,
// for a library holding this code that is being unloaded: none of its
// threads may run any more. A later use makes a new table.
void FreeProcessRequestMonitors();

#endif  // SNAPVINE_ENGINE_HTTP_REQUEST_MONITOR_H_
