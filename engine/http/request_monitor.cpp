/*
 * Polls the requests a thread watches and tells their callbacks, on that same thread, what
 * changed. WatchRequest puts a watch in the calling thread's monitor; RunRequestMonitor sleeps on
 * the wake event for at most one tick, then passes over the watches, until none is left or the
 * stop comes. It then waits out the grace time, takes the monitor from the table and reports the
 * watches still there. The table's lock covers finding, adding and removing monitors, not their
 * contents, which belong to the owning thread.
 */
#include "engine/http/request_monitor.h"

#include <atomic>
#include <vector>

#include "engine/common/trace.h"
#include "engine/http/http_client.h"
#include "engine/http/request_registry.h"
#include "engine/http/wake_signal.h"
#include "engine/http/web_request.h"

namespace {

constexpr DWORD kTickMs = 100;
constexpr DWORD kStallMs = 3000;

struct RequestWatch {
  CWebConnection* connection;
  DWORD mask;
  WatchCallback callback;
  void* context;
  DWORD start_tick;
  DWORD progress_tick;
  LONG last_bytes;
  bool stall_reported;
};

std::atomic<CRequestMonitors*> test_monitors{nullptr};

bool IsRunning(CWebConnection* connection) {
  return GetRequestError(connection) == ERROR_IO_PENDING;
}

}  // namespace

struct RequestMonitor {
  std::vector<RequestWatch> watches;  // in the order added; owning thread only
  DWORD thread_id = 0;
  std::shared_ptr<CWakeEvent> wake;
};

namespace {

// One pass over the monitor's watches; false when none is left.
bool PollRequests(RequestMonitor* monitor) {
  // Callbacks of this pass may add watches; they join behind the others.
  std::vector<RequestWatch> pass;
  // Leaves the monitor's list empty, so that a callback calling WatchRequest appends there and
  // cannot move the elements this loop walks over.
  pass.swap(monitor->watches);
  std::vector<RequestWatch> kept;
  for (RequestWatch& watch : pass) {
    CWebConnection* connection = watch.connection;
    RequestResult result = GetRequestResult(connection);
    if (result.error == ERROR_IO_PENDING) {
      LONG bytes = static_cast<LONG>(result.bytes_received);
      if (bytes > watch.last_bytes) {
        watch.last_bytes = bytes;
        watch.progress_tick = GetTickCount();
        if ((watch.mask & kWatchProgress) != 0 && watch.callback != nullptr) {
          watch.callback(connection, kWatchProgress, watch.context);
        }
      }
      // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to
      // 0x00000F00 it is 0x1000, or 4096 ms, which is over the limit.
      if (!watch.stall_reported && (watch.mask & kWatchStalled) != 0 &&
          GetTickCount() - watch.start_tick > kStallMs) {
        watch.stall_reported = true;
        if (watch.callback != nullptr) watch.callback(connection, kWatchStalled, watch.context);
      }
      kept.push_back(watch);
    } else if ((watch.mask & kWatchConnectionFree) != 0 && IsRequestOpen(connection)) {
      // The request is over but its connection is still open: the watch stays without a call, and
      // later passes ask again.
      kept.push_back(watch);
    } else if (watch.callback != nullptr && (watch.mask & 3) != 0) {
      // A mask of 7 gives event 3 here; a mask of 4 ends without a call. Either way the watch is
      // not kept.
      watch.callback(connection, watch.mask & 3, watch.context);
    }
  }
  // Watches added by this pass's callbacks go behind the kept ones and count for the result, so a
  // callback that starts the next request keeps the loop running.
  kept.insert(kept.end(), monitor->watches.begin(), monitor->watches.end());
  monitor->watches.swap(kept);
  return !monitor->watches.empty();
}

// Gives requests that still run the grace budget in all, waking whenever one
// of them changes.
void AwaitRunningRequests(RequestMonitor* monitor, DWORD budget_ms) {
  // The clock starts once for all watches. Requests that end while an earlier one is awaited cost
  // no further time when their turn comes.
  DWORD start = GetTickCount();
  for (const RequestWatch& watch : monitor->watches) {
    while (IsRunning(watch.connection)) {
      DWORD spent = GetTickCount() - start;
      if (spent >= budget_ms) return;
      // The last wait is cut to what remains: with a budget of 250 ms and 200 spent, it lasts at
      // most 50.
      WaitForSingleObject(monitor->wake->handle(), std::min(kTickMs, budget_ms - spent));
    }
  }
}

}  // namespace

CRequestMonitors::CRequestMonitors() = default;
// Defined here because destroying the map's unique_ptrs needs the complete RequestMonitor, which
// the header only declares.
CRequestMonitors::~CRequestMonitors() = default;

RequestMonitor* CRequestMonitors::ForCurrentThread() {
  DWORD thread = GetCurrentThreadId();
  std::lock_guard<std::mutex> lock(mutex_);
  std::unique_ptr<RequestMonitor>& monitor = monitors_[thread];
  if (!monitor) {
    monitor = std::make_unique<RequestMonitor>();
    monitor->thread_id = thread;
    monitor->wake = CurrentMonitorWake();
  }
  // The pointer outlives the lock: the map owns the monitor through a unique_ptr, so entries added
  // by other threads do not move it.
  return monitor.get();
}

std::unique_ptr<RequestMonitor> CRequestMonitors::TakeCurrent() {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = monitors_.find(GetCurrentThreadId());
  if (it == monitors_.end()) return nullptr;
  std::unique_ptr<RequestMonitor> monitor = std::move(it->second);
  monitors_.erase(it);
  return monitor;
}

std::size_t CRequestMonitors::Count() {
  std::lock_guard<std::mutex> lock(mutex_);
  return monitors_.size();
}

namespace {
std::mutex process_monitors_lock;
CRequestMonitors* process_monitors = nullptr;  // made on first use; guarded by the lock
}  // namespace

CRequestMonitors& GetRequestMonitors() {
  if (CRequestMonitors* monitors = test_monitors.load()) return *monitors;
  std::lock_guard<std::mutex> lock(process_monitors_lock);
  if (process_monitors == nullptr) process_monitors = new CRequestMonitors;
  return *process_monitors;
}

void FreeProcessRequestMonitors() {
  std::lock_guard<std::mutex> lock(process_monitors_lock);
  delete process_monitors;
  process_monitors = nullptr;
}

void SetRequestMonitorsForTesting(CRequestMonitors* monitors) { test_monitors = monitors; }

std::shared_ptr<CWakeEvent> CurrentMonitorWake() {
  // Per thread rather than per monitor, so that a request sent before a
  // monitor was made (or after an earlier one ended) still wakes it.
  thread_local std::shared_ptr<CWakeEvent> wake = std::make_shared<CWakeEvent>();
  return wake;
}

void WatchRequest(CWebConnection* connection, DWORD mask, WatchCallback callback, void* context) {
  DWORD now = GetTickCount();
  RequestMonitor* monitor = GetRequestMonitors().ForCurrentThread();
  // Both ticks start now, so the stall time runs from the adding of the watch; with last_bytes at
  // 0, the first bytes to arrive count as progress.
  monitor->watches.push_back({connection, mask, callback, context, now, now, 0, false});
  // A request that is over already is seen at the first pass.
  monitor->wake->Signal();
}

void RunRequestMonitor(HANDLE stop_event) {
  CRequestMonitors& monitors = GetRequestMonitors();
  RequestMonitor* monitor = monitors.ForCurrentThread();
  Trace("Starting monitor");
  // The stop comes first when both are signalled.
  HANDLE waits[2] = {stop_event, monitor->wake->handle()};
  for (;;) {
    DWORD woken = stop_event != nullptr ? WaitForMultipleObjects(2, waits, false, kTickMs)
                                        : WaitForSingleObject(waits[1], kTickMs);
    // Without a stop event, WAIT_OBJECT_0 means the wake event, hence the null test. A timeout
    // goes on to a pass too, which is what gets stalls noticed while nothing arrives.
    if ((stop_event != nullptr && woken == WAIT_OBJECT_0) || woken == WAIT_FAILED) break;
    if (!PollRequests(monitor)) break;
  }
  Trace("Stopping monitor");
  AwaitRunningRequests(monitor, static_cast<DWORD>(monitors.grace_pauses()) * kTickMs);
  Trace("Monitor stopped");
  // Taken out before the last callbacks: a watch added by one of them goes into a new monitor and
  // leaves the list walked here alone.
  std::unique_ptr<RequestMonitor> owned = monitors.TakeCurrent();
  for (const RequestWatch& watch : owned->watches) {
    if (CWebRequest* current = watch.connection->request) {
      // The lock ends with this block, so the callback below runs without it.
      CRequestLock lock(current->context_id);
      if (lock) lock->error = ERROR_IO_PENDING;
    }
    if (watch.callback != nullptr) watch.callback(watch.connection, kWatchDone, watch.context);
  }
}
