/*
 * Checks the registry first on one thread, for its ids and its purge, then with several, for the
 * waiting in Lock and for registering, locking and closing at once. Each test makes its own
 * registry, so ids begin at 1 and entry counts are exact. The waiting tests use a short timeout to
 * show that a thread is blocked and a long one for its release.
 */
#include "engine/http/request_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "engine/http/web_request.h"

namespace {

TEST(RequestRegistry, IdsStartAtOneAndSkipZeroAndLiveIdsOnWrap) {
  CRequestRegistry registry;
  CWebRequest first, second, third;
  registry.Register(&first);
  EXPECT_EQ(first.context_id, 1u);
  // Makes the next increment wrap to 0.
  registry.SetLastIdForTesting(0xFFFFFFFFu);
  registry.Register(&second);
  EXPECT_EQ(second.context_id, 2u);  // 0 is skipped, 1 is still live
  EXPECT_EQ(registry.Lock(0), nullptr);
  EXPECT_EQ(registry.Lock(77), nullptr);
  ASSERT_EQ(registry.Lock(1), &first);
  registry.Unregister(&first, 0);
  EXPECT_EQ(registry.Lock(1), nullptr);  // closed, not yet purged
  registry.SetLastIdForTesting(0xFFFFFFFFu);
  registry.Register(&third);
  // Entry 1 is closed but still in the table and 2 is live, so the search passes 0, 1 and 2.
  EXPECT_EQ(third.context_id, 3u);
}

TEST(RequestRegistry, PurgesClosedEntriesAfterMoreThanFifty) {
  CRequestRegistry registry;
  std::vector<std::unique_ptr<CWebRequest>> requests;
  for (int i = 0; i < 60; ++i) {
    // Allocated one by one, as the registry keeps plain pointers that must hold while the vector
    // grows.
    requests.push_back(std::make_unique<CWebRequest>());
    registry.Register(requests.back().get());
  }
  for (int i = 0; i < 51; ++i) {
    ASSERT_EQ(registry.Lock(requests[i]->context_id), requests[i].get());
    registry.Unregister(requests[i].get(), 0);
  }
  // Unregister only marks entries, so all 60 remain although 51 are closed.
  EXPECT_EQ(registry.EntryCountForTesting(), 60u);
  // This Lock finds 51 closed, more than 50, and purges them first: 60 - 51 = 9 remain. Request 55
  // is not among the closed ones, 0 to 50.
  CWebRequest* live = registry.Lock(requests[55]->context_id);
  ASSERT_EQ(live, requests[55].get());
  registry.Unlock(requests[55]->context_id);
  EXPECT_EQ(registry.EntryCountForTesting(), 9u);
}

TEST(RequestRegistryThreaded, LockWaitsForTheHolderAndSeesUnregister) {
  CRequestRegistry registry;
  CWebRequest request;
  registry.Register(&request);
  DWORD id = request.context_id;

  // Unlock hands the request to the waiter.
  ASSERT_EQ(registry.Lock(id), &request);
  std::atomic<bool> released{false};
  auto waiter = std::async(std::launch::async, [&] {
    CWebRequest* got = registry.Lock(id);
    // Read after Lock returns: it is true only if the waiter was held up until the first holder
    // let go.
    bool after = released.load();
    if (got != nullptr) registry.Unlock(id);
    return got != nullptr && after;
  });
  EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  released = true;
  registry.Unlock(id);
  ASSERT_EQ(waiter.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_TRUE(waiter.get());

  // Unregister makes the waiter answer null.
  ASSERT_EQ(registry.Lock(id), &request);
  // The expected answer is null, which leaves no mutex held and so nothing to unlock.
  auto second = std::async(std::launch::async, [&] { return registry.Lock(id); });
  EXPECT_EQ(second.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  registry.Unregister(&request, 0);
  ASSERT_EQ(second.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(second.get(), nullptr);
}

TEST(RequestRegistryThreaded, ManyThreadsRegisterLockAndClose) {
  CRequestRegistry registry;
  constexpr int kThreads = 6;
  constexpr int kEach = 200;
  std::vector<std::thread> threads;
  std::atomic<int> found{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) {
        auto request = std::make_unique<CWebRequest>();
        registry.Register(request.get());
        {
          CRequestLock lock(request->context_id, registry);
          if (lock) {
            lock->status_code = 200;
            ++found;
          }
        }
        // Closed before the request is freed at the end of the turn, since the registry does not
        // own it. Unregister also empties the lock, so its destructor does not unlock a second
        // time.
        CRequestLock lock(request->context_id, registry);
        lock.Unregister();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // 6 threads with 200 requests each: all 1200 lookups must succeed, although other threads'
  // closings set off purges meanwhile.
  EXPECT_EQ(found.load(), kThreads * kEach);
}

}  // namespace
