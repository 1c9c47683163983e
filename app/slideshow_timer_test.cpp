#include "app/slideshow_timer.h"

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "platform/win/clock.h"
#include "platform/win/message_pump.h"

namespace {

struct CountingTarget : ISlideshowTarget {
  void OnSlideshowTimer() override {
    ++ticks;
    if (on_tick) on_tick();
  }
  int ticks = 0;
  std::function<void()> on_tick;
};

class SlideshowTimerTest : public ::testing::Test {
 protected:
  ~SlideshowTimerTest() override { CSlideshowTimer::Stop(&target_); }

  // Lets `ms` of virtual time pass and dispatches what became due.
  void Pass(DWORD ms) {
    clock_.clock().Advance(ms);
    PumpPendingMessages();
  }

  ScopedFakeClock clock_;
  CountingTarget target_;
};

TEST_F(SlideshowTimerTest, TicksOncePerInterval) {
  ASSERT_TRUE(CSlideshowTimer::Start(&target_, 1000));
  EXPECT_TRUE(CSlideshowTimer::IsRunning(&target_));
  Pass(999);
  EXPECT_EQ(target_.ticks, 0);
  Pass(1);
  EXPECT_EQ(target_.ticks, 1);
  Pass(1000);
  EXPECT_EQ(target_.ticks, 2);
  Pass(3500);  // ticks coalesce: one for the whole wait
  EXPECT_EQ(target_.ticks, 3);
}

TEST_F(SlideshowTimerTest, ASecondStartOnTheThreadChangesNothing) {
  CountingTarget other;
  ASSERT_TRUE(CSlideshowTimer::Start(&target_, 1000));
  EXPECT_FALSE(CSlideshowTimer::Start(&target_, 10));
  EXPECT_FALSE(CSlideshowTimer::Start(&other, 10));
  EXPECT_FALSE(CSlideshowTimer::IsRunning(&other));
  Pass(10);
  EXPECT_EQ(target_.ticks + other.ticks, 0);
  CSlideshowTimer::Stop(&other);  // not its timer: nothing stops
  Pass(990);
  EXPECT_EQ(target_.ticks, 1);
  EXPECT_EQ(other.ticks, 0);
}

TEST_F(SlideshowTimerTest, NoTickAfterStopAndTheEntryIsGone) {
  ASSERT_TRUE(CSlideshowTimer::Start(&target_, 100));
  Pass(100);
  ASSERT_EQ(target_.ticks, 1);
  clock_.clock().Advance(100);  // a tick is due, not yet retrieved
  CSlideshowTimer::Stop(&target_);
  PumpPendingMessages();
  Pass(1000);
  EXPECT_EQ(target_.ticks, 1);
  EXPECT_FALSE(CSlideshowTimer::IsRunning(&target_));
  EXPECT_EQ(CSlideshowTimer::List().FindEntry(), nullptr);
  // Started again, it runs anew.
  ASSERT_TRUE(CSlideshowTimer::Start(&target_, 100));
  Pass(100);
  EXPECT_EQ(target_.ticks, 2);
}

TEST_F(SlideshowTimerTest, ATickThatStopsTheSlideshowEndsIt) {
  target_.on_tick = [this] { CSlideshowTimer::Stop(&target_); };
  ASSERT_TRUE(CSlideshowTimer::Start(&target_, 100));
  Pass(100);
  Pass(100);
  EXPECT_EQ(target_.ticks, 1);
  EXPECT_EQ(CSlideshowTimer::List().FindEntry(), nullptr);
}

TEST_F(SlideshowTimerTest, ATickDueDuringATicksOwnWaitIsDropped) {
  int nested = 0;
  target_.on_tick = [&] {
    // The tick's own work waits, dispatching, while the next tick falls due.
    clock_.clock().Advance(100);
    PumpPendingMessages();
    nested = target_.ticks;
  };
  ASSERT_TRUE(CSlideshowTimer::Start(&target_, 100));
  Pass(100);
  EXPECT_EQ(target_.ticks, 1);
  EXPECT_EQ(nested, 1);
  Pass(100);  // the slideshow goes on afterwards
  EXPECT_EQ(target_.ticks, 2);
}

TEST_F(SlideshowTimerTest, ThreadedEachThreadTicksItsOwnTarget) {
  constexpr int kThreads = 4;
  std::atomic<int> started{0};
  std::atomic<bool> done{false};
  std::array<std::atomic<int>, kThreads> ticks{};
  std::array<std::atomic<bool>, kThreads> only_own{};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      CountingTarget target;
      target.on_tick = [&] { ticks[i] = target.ticks; };
      if (!CSlideshowTimer::Start(&target, 50)) return;
      ++started;
      while (!done.load() && target.ticks < 3) {
        PumpPendingMessages();
        std::this_thread::yield();
      }
      only_own[i] = CSlideshowTimer::IsRunning(&target);
      CSlideshowTimer::Stop(&target);
    });
  }
  while (started.load() < kThreads) std::this_thread::yield();
  auto all_ticked = [&] {
    for (const std::atomic<int>& t : ticks) {
      if (t.load() < 3) return false;
    }
    return true;
  };
  for (int round = 0; round < 5000 && !all_ticked(); ++round) {
    clock_.clock().Advance(50);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  done = true;
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_GE(ticks[i].load(), 3) << "thread " << i;
    EXPECT_TRUE(only_own[i].load()) << "thread " << i;
  }
  EXPECT_EQ(CSlideshowTimer::List().Size(), 0u);
}

}  // namespace
