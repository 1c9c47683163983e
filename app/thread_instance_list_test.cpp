#include "app/thread_instance_list.h"

#include <thread>
#include <vector>

#include "gtest/gtest.h"

namespace {

struct Band {
  int id = 0;
};
using List = CThreadInstanceList<Band>;

TEST(ThreadInstanceListTest, FindCreatesNothingAndGetCreatesOnce) {
  List list;
  EXPECT_EQ(list.FindEntry(), nullptr);
  EXPECT_EQ(list.Size(), 0u);
  List::Entry* entry = list.GetEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->instance, nullptr);
  EXPECT_EQ(entry->handle, 0u);
  EXPECT_EQ(list.GetEntry(), entry);
  EXPECT_EQ(list.FindEntry(), entry);
  EXPECT_EQ(list.Size(), 1u);
  list.RemoveEntry();
  EXPECT_EQ(list.FindEntry(), nullptr);
  list.RemoveEntry();  // none left: nothing happens
  EXPECT_EQ(list.Size(), 0u);
}

TEST(ThreadInstanceListTest, OnlyTheEntrysOwnInstanceReleasesIt) {
  List list;
  Band band, other;
  uintptr_t handle = 99;
  EXPECT_FALSE(list.Release(&band, &handle));  // no entry
  EXPECT_FALSE(list.IsHeldBy(&band));
  List::Entry* entry = list.GetEntry();
  entry->instance = &band;
  EXPECT_FALSE(list.IsHeldBy(&band));  // no handle yet
  entry->handle = 7;
  EXPECT_TRUE(list.IsHeldBy(&band));
  EXPECT_FALSE(list.IsHeldBy(&other));
  EXPECT_FALSE(list.Release(&other, &handle));
  EXPECT_EQ(handle, 99u);
  EXPECT_EQ(list.FindEntry(), entry);
  EXPECT_TRUE(list.Release(&band, &handle));
  EXPECT_EQ(handle, 7u);
  EXPECT_EQ(list.FindEntry(), nullptr);
}

TEST(ThreadInstanceListTest, ThreadedEachThreadHasItsOwnStableEntry) {
  List list;
  Band mine{0};
  List::Entry* main_entry = list.GetEntry();
  main_entry->instance = &mine;
  main_entry->handle = 1;

  constexpr int kThreads = 8;
  std::vector<Band> bands(kThreads);
  std::vector<int> ok(kThreads, 0);  // one element per thread (no bit packing)
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      bands[i].id = i + 1;
      bool fresh = list.FindEntry() == nullptr;
      List::Entry* entry = list.GetEntry();
      entry->instance = &bands[i];
      entry->handle = static_cast<uintptr_t>(100 + i);
      // Other threads append and remove nodes meanwhile; this entry stays put.
      for (int round = 0; round < 200; ++round) {
        if (list.FindEntry() != entry) return;
      }
      ok[i] = fresh && entry->instance == &bands[i] && entry->handle == uintptr_t(100 + i);
      list.RemoveEntry();
      ok[i] = ok[i] && list.FindEntry() == nullptr;
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) EXPECT_TRUE(ok[i]) << "thread " << i;
  EXPECT_EQ(list.FindEntry(), main_entry);
  EXPECT_EQ(main_entry->instance, &mine);
  EXPECT_EQ(list.Size(), 1u);
}

}  // namespace
