// The request monitor: one per thread that watches requests, polled by that
// thread's RunRequestMonitor. Only the owning thread touches a monitor's
// watches; the process-wide list of monitors has a lock of its own.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/http/http_client.h"
#include "engine/common/trace.h"
#include "engine/http/request_registry.h"

namespace {

constexpr DWORD kPollMs = 100;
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

struct RequestMonitor {
  std::vector<RequestWatch> watches;  // in the order added; owning thread only
  DWORD thread_id = 0;
};

std::atomic<int> grace_pauses{100};

std::mutex& MonitorsLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

// Guarded by MonitorsLock().
std::map<DWORD, std::unique_ptr<RequestMonitor>>& Monitors() {
  static auto* monitors = new std::map<DWORD, std::unique_ptr<RequestMonitor>>;
  return *monitors;
}

RequestMonitor* CurrentMonitor() {
  DWORD thread = GetCurrentThreadId();
  std::lock_guard<std::mutex> lock(MonitorsLock());
  std::unique_ptr<RequestMonitor>& monitor = Monitors()[thread];
  if (!monitor) {
    monitor = std::make_unique<RequestMonitor>();
    monitor->thread_id = thread;
  }
  return monitor.get();
}

bool PollRequests(RequestMonitor* monitor) {
  // Callbacks of this pass may add watches; they join behind the others.
  std::vector<RequestWatch> pass;
  pass.swap(monitor->watches);
  std::vector<RequestWatch> kept;
  for (RequestWatch& watch : pass) {
    CWebConnection* connection = watch.connection;
    if (GetRequestError(connection) == ERROR_IO_PENDING) {
      LONG bytes = static_cast<LONG>(GetBytesReceived(connection));
      if (bytes > watch.last_bytes) {
        watch.last_bytes = bytes;
        watch.progress_tick = GetTickCount();
        if ((watch.mask & kWatchProgress) != 0 && watch.callback != nullptr) {
          watch.callback(connection, kWatchProgress, watch.context);
        }
      }
      if (!watch.stall_reported && (watch.mask & kWatchStalled) != 0 &&
          GetTickCount() - watch.start_tick > kStallMs) {
        watch.stall_reported = true;
        if (watch.callback != nullptr) watch.callback(connection, kWatchStalled, watch.context);
      }
      kept.push_back(watch);
    } else if ((watch.mask & kWatchConnectionFree) != 0 && IsRequestOpen(connection)) {
      kept.push_back(watch);
    } else if (watch.callback != nullptr && (watch.mask & 3) != 0) {
      watch.callback(connection, watch.mask & 3, watch.context);
    }
  }
  kept.insert(kept.end(), monitor->watches.begin(), monitor->watches.end());
  monitor->watches.swap(kept);
  return !monitor->watches.empty();
}

}  // namespace

void WatchRequest(CWebConnection* connection, DWORD mask, WatchCallback callback, void* context) {
  DWORD now = GetTickCount();
  CurrentMonitor()->watches.push_back({connection, mask, callback, context, now, now, 0, false});
}

void RunRequestMonitor(HANDLE stop_event) {
  RequestMonitor* monitor = CurrentMonitor();
  Trace("Starting monitor");
  for (;;) {
    if (stop_event != nullptr) {
      if (WaitForSingleObject(stop_event, kPollMs) != WAIT_TIMEOUT) break;
    } else {
      Sleep(kPollMs);
    }
    if (!PollRequests(monitor)) break;
  }
  Trace("Stopping monitor");
  int slept = 0;
  for (const RequestWatch& watch : monitor->watches) {
    while (slept < grace_pauses.load() && GetRequestError(watch.connection) == ERROR_IO_PENDING) {
      Sleep(kPollMs);
      ++slept;
    }
  }
  Trace("Monitor stopped");
  std::unique_ptr<RequestMonitor> owned;
  {
    std::lock_guard<std::mutex> lock(MonitorsLock());
    auto it = Monitors().find(monitor->thread_id);
    owned = std::move(it->second);
    Monitors().erase(it);
  }
  for (const RequestWatch& watch : owned->watches) {
    if (CWebRequest* current = watch.connection->request) {
      CRequestLock lock(current->context_id);
      if (lock) lock->error = ERROR_IO_PENDING;
    }
    if (watch.callback != nullptr) watch.callback(watch.connection, kWatchDone, watch.context);
  }
}

void SetMonitorGraceForTesting(int pauses) { grace_pauses = pauses; }
