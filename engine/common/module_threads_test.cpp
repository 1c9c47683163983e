#include "engine/common/module_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

// Waits (a bounded while) until every module thread has ended its body.
bool AllEnded() {
  for (int turn = 0; turn < 2000; ++turn) {
    if (RunningModuleThreads() == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(ModuleThreadsThreaded, CountedWhileTheBodyRunsAndJoinedOnceItEnded) {
  ASSERT_TRUE(AllEnded());
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> started{false};
  ASSERT_TRUE(StartModuleThread([released, &started] {
    started = true;
    released.wait();
  }));
  EXPECT_EQ(RunningModuleThreads(), 1);
  EXPECT_FALSE(JoinEndedModuleThreads());  // does not wait for the body

  release.set_value();
  ASSERT_TRUE(AllEnded());
  EXPECT_TRUE(started);
  EXPECT_TRUE(JoinEndedModuleThreads());
}

TEST(ModuleThreadsThreaded, WhatTheBodyHeldIsGoneOnceItCountsAsEnded) {
  ASSERT_TRUE(AllEnded());
  auto held = std::make_shared<int>(7);
  std::weak_ptr<int> watch = held;
  ASSERT_TRUE(StartModuleThread([held = std::move(held)] { EXPECT_EQ(*held, 7); }));
  ASSERT_TRUE(AllEnded());
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(JoinEndedModuleThreads());
}

TEST(ModuleThreadsThreaded, ManyThreadsFromManyStarters) {
  ASSERT_TRUE(AllEnded());
  std::atomic<int> ran{0};
  std::thread starters[4];
  for (std::thread& starter : starters) {
    starter = std::thread([&ran] {
      for (int i = 0; i < 25; ++i) EXPECT_TRUE(StartModuleThread([&ran] { ++ran; }));
    });
  }
  for (std::thread& starter : starters) starter.join();
  ASSERT_TRUE(AllEnded());
  EXPECT_TRUE(JoinEndedModuleThreads());
  EXPECT_EQ(ran.load(), 100);
}

}  // namespace
