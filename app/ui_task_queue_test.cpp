#include "app/ui_task_queue.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "platform/base/kernel.h"
#include "platform/win/message_pump.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "testing/browser_sink.h"

namespace {

using testing_support::DispatchUntil;

TEST(UiTaskQueueTest, TasksRunOnTheOwnersThreadInTheirOrder) {
  CUiTaskQueue queue;
  ASSERT_TRUE(queue.IsOpen());
  std::vector<std::string> ran;
  ASSERT_TRUE(queue.Post([&] { ran.push_back("a"); }));
  ASSERT_TRUE(queue.Post([&] {
    ran.push_back("b");
    // A task posted by a running task comes after the ones already queued.
    queue.Post([&] { ran.push_back("d"); });
  }));
  ASSERT_TRUE(queue.Post([&] { ran.push_back("c"); }));
  EXPECT_TRUE(ran.empty());  // only when the thread dispatches
  PumpPendingMessages();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(UiTaskQueueTest, ATaskThatDispatchesDoesNotLetLaterTasksOvertakeIt) {
  CUiTaskQueue queue;
  std::vector<std::string> ran;
  queue.Post([&] {
    ran.push_back("first begins");
    queue.Post([&] { ran.push_back("second"); });
    PumpPendingMessages();  // a nested loop, as a page load's wait runs
    ran.push_back("first ends");
  });
  PumpPendingMessages();
  EXPECT_EQ(ran, (std::vector<std::string>{"first begins", "first ends", "second"}));
}

TEST(UiTaskQueueTest, ClosingDropsTheQueuedTasksAndRefusesLaterOnes) {
  auto queue = std::make_unique<CUiTaskQueue>();
  int ran = 0;
  queue->Post([&] { ++ran; });
  queue->Close();
  EXPECT_FALSE(queue->IsOpen());
  EXPECT_FALSE(queue->Post([&] { ++ran; }));
  PumpPendingMessages();
  EXPECT_EQ(ran, 0);
  // The wake-up message may still be queued when the queue goes.
  queue->Post([&] { ++ran; });
  queue.reset();
  PumpPendingMessages();
  EXPECT_EQ(ran, 0);
}

TEST(UiTaskQueueTest, ThreadedPostsFromWorkersKeepEachWorkersOrder) {
  CUiTaskQueue queue;
  constexpr int kWorkers = 4;
  constexpr int kTasks = 500;
  std::vector<std::vector<int>> seen(kWorkers);  // the owner's thread only
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      for (int i = 0; i < kTasks; ++i) queue.Post([&seen, w, i] { seen[w].push_back(i); });
    });
  }
  for (std::thread& worker : workers) worker.join();
  ASSERT_TRUE(DispatchUntil([&] {
    for (const std::vector<int>& s : seen) {
      if (s.size() < kTasks) return false;
    }
    return true;
  }));
  for (int w = 0; w < kWorkers; ++w) {
    ASSERT_EQ(seen[w].size(), size_t{kTasks});
    for (int i = 0; i < kTasks; ++i) ASSERT_EQ(seen[w][i], i) << "worker " << w;
  }
}

// Posters that never stop do not hold the owner's thread: its other
// messages come in between, and a wait that dispatches ends on time.
TEST(UiTaskQueueTest, ThreadedBusyPostersLeaveTheThreadItsOtherMessages) {
  CUiTaskQueue queue;
  std::atomic<bool> stop{false};
  std::atomic<int> ran{0};
  std::atomic<int> posted{0};
  std::thread poster([&] {
    // Always ahead of the owner by up to a thousand tasks.
    while (!stop.load()) {
      if (posted.load() - ran.load() < 1000) {
        queue.Post([&] { ++ran; });
        ++posted;
      } else {
        std::this_thread::yield();
      }
    }
  });
  ASSERT_TRUE(DispatchUntil([&] { return ran.load() > 1000; }));
  bool other = false;
  ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_APP + 1, 0, 0));
  ASSERT_TRUE(DispatchUntil([&] {
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_APP + 1, WM_APP + 1, PM_REMOVE)) other = true;
    return other;
  }));
  stop = true;
  poster.join();
}

TEST(UiTaskQueueTest, ThreadedCloseWhileWorkersPostRunsNothingAfterIt) {
  auto queue = std::make_unique<CUiTaskQueue>();
  std::atomic<bool> closed{false};
  std::atomic<int> after_close{0};
  std::atomic<bool> stop{false};
  // Posted and not yet run. Until the close the workers keep a bounded number
  // in the queue: posters that always outrun the thread would grow each batch
  // without end on a slow (instrumented) build.
  std::atomic<int> queued{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 3; ++w) {
    workers.emplace_back([&] {
      while (!stop.load()) {
        if (closed.load() || queued.load() < 256) {
          ++queued;
          bool posted = queue->Post([&] {
            --queued;
            if (closed.load()) ++after_close;
          });
          if (!posted) --queued;
        }
        std::this_thread::yield();
      }
    });
  }
  DispatchUntil([] { return false; }, 20);
  queue->Close();
  closed = true;
  DispatchUntil([] { return false; }, 20);
  stop = true;
  for (std::thread& worker : workers) worker.join();
  PumpPendingMessages();
  EXPECT_EQ(after_close.load(), 0);
}

}  // namespace
