#include "engine/http/reader_threads.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "engine/common/module_threads.h"

namespace {

constexpr auto kIdleLifetime = std::chrono::seconds(10);

struct ReaderThreads {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::function<void()>> jobs;  // guarded by mutex
  int alive = 0;                           // reader threads started and not ended; guarded
  int idle = 0;                            // threads waiting for a job; guarded by mutex
  unsigned endings = 0;                    // calls of EndIdleReaderThreads; guarded by mutex
};

ReaderThreads* g_threads = new ReaderThreads;

// When the library goes (or the process ends) with no reader thread left,
// the table goes too; one that still lives then (the process is ending
// under it) keeps using it.
struct ReaderThreadsOwner {
  ~ReaderThreadsOwner() {
    {
      std::lock_guard<std::mutex> lock(g_threads->mutex);
      if (g_threads->alive > 0) return;
    }
    delete g_threads;
    g_threads = nullptr;
  }
} g_threads_owner;

ReaderThreads& Threads() { return *g_threads; }

void ReaderLoop(std::function<void()> job) {
  ReaderThreads& threads = Threads();
  for (;;) {
    job();
    job = nullptr;
    std::unique_lock<std::mutex> lock(threads.mutex);
    ++threads.idle;
    const unsigned endings = threads.endings;
    threads.changed.wait_for(lock, kIdleLifetime,
                             [&] { return !threads.jobs.empty() || threads.endings != endings; });
    --threads.idle;
    if (threads.jobs.empty()) {
      --threads.alive;
      return;
    }
    job = std::move(threads.jobs.front());
    threads.jobs.pop_front();
  }
}

}  // namespace

bool RunOnReaderThread(std::function<void()> job) {
  ReaderThreads& threads = Threads();
  bool queued = false;
  {
    std::lock_guard<std::mutex> lock(threads.mutex);
    // Only as many jobs wait as there are idle threads to take them.
    if (threads.idle > static_cast<int>(threads.jobs.size())) {
      threads.jobs.push_back(std::move(job));
      queued = true;
    } else {
      ++threads.alive;
    }
  }
  if (queued) {
    threads.changed.notify_one();
    return true;
  }
  if (StartModuleThread([job = std::move(job)]() mutable { ReaderLoop(std::move(job)); })) {
    return true;
  }
  std::lock_guard<std::mutex> lock(threads.mutex);
  --threads.alive;
  return false;
}

void EndIdleReaderThreads() {
  ReaderThreads& threads = Threads();
  {
    std::lock_guard<std::mutex> lock(threads.mutex);
    ++threads.endings;
  }
  threads.changed.notify_all();
}
