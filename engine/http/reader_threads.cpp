#include "engine/http/reader_threads.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr auto kIdleLifetime = std::chrono::seconds(10);

// Never destroyed: detached threads may use it while the process exits.
struct ReaderThreads {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::function<void()>> jobs;  // guarded by mutex
  int idle = 0;                            // threads waiting for a job; guarded by mutex
};

ReaderThreads& Threads() {
  static auto* threads = new ReaderThreads;
  return *threads;
}

void ReaderLoop(std::function<void()> job) {
  ReaderThreads& threads = Threads();
  for (;;) {
    job();
    job = nullptr;
    std::unique_lock<std::mutex> lock(threads.mutex);
    ++threads.idle;
    bool got = threads.changed.wait_for(lock, kIdleLifetime, [&] { return !threads.jobs.empty(); });
    --threads.idle;
    if (!got) return;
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
    }
  }
  if (queued) {
    threads.changed.notify_one();
    return true;
  }
  try {
    std::thread(ReaderLoop, std::move(job)).detach();
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}
