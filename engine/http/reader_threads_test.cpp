#include "engine/http/reader_threads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "engine/common/module_threads.h"

namespace {

// Polls `done` until it holds, for at most half a minute.
bool Eventually(const std::function<bool()>& done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Ends the idle readers (asking again, for one that was not yet waiting)
// until none of the library's threads runs, every one joined.
bool NoReaderLeft() {
  return Eventually([] {
    EndIdleReaderThreads();
    return JoinEndedModuleThreads();
  });
}

TEST(ReaderThreadsTest, ThreadedAReaderIsTheLibrarysThreadUntilItsIdleEndIsAskedFor) {
  ASSERT_TRUE(NoReaderLeft());  // those of earlier tests
  std::promise<void> read;
  ASSERT_TRUE(RunOnReaderThread([&] { read.set_value(); }));
  read.get_future().wait();
  // Its job done, the thread waits for the next one: a library holding it
  // must stay.
  EXPECT_EQ(RunningModuleThreads(), 1);
  EXPECT_FALSE(JoinEndedModuleThreads());
  EXPECT_TRUE(NoReaderLeft());
  EXPECT_EQ(RunningModuleThreads(), 0);

  // Readers start again afterwards.
  std::promise<void> again;
  ASSERT_TRUE(RunOnReaderThread([&] { again.set_value(); }));
  EXPECT_EQ(again.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_TRUE(NoReaderLeft());
}

}  // namespace
