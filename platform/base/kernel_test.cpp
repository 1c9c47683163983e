#include "platform/base/kernel.h"

#include <atomic>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(KernelEvent, AutoResetReleasesOneWaitThenResets) {
  HANDLE event = CreateEvent(false, true);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  CloseHandle(event);
}

TEST(KernelEvent, ManualResetStaysSignalledUntilReset) {
  HANDLE event = CreateEvent(true, false);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  SetEvent(event);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  ResetEvent(event);
  EXPECT_EQ(WaitForSingleObject(event, 10), WAIT_TIMEOUT);
  CloseHandle(event);
}

TEST(KernelSemaphore, KnowsItsMaximum) {
  HANDLE semaphore = CreateSemaphore(1, 2);
  LONG previous = -1;
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
  EXPECT_EQ(previous, 1);
  previous = -1;
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, &previous));
  EXPECT_EQ(previous, -1);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
  CloseHandle(semaphore);
  EXPECT_EQ(CreateSemaphore(3, 2), nullptr);
  EXPECT_EQ(CreateSemaphore(0, 0), nullptr);
}

TEST(KernelWait, MultipleReturnsLowestReadyIndexAndWaitAllTakesAllOrNothing) {
  HANDLE a = CreateEvent(false, false);
  HANDLE b = CreateEvent(false, true);
  HANDLE c = CreateEvent(false, true);
  HANDLE all[] = {a, b, c};
  EXPECT_EQ(WaitForMultipleObjects(3, all, false, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(3, all, true, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(c, 0), WAIT_OBJECT_0);  // wait_all took nothing
  SetEvent(a);
  SetEvent(b);
  SetEvent(c);
  EXPECT_EQ(WaitForMultipleObjects(3, all, true, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(3, all, false, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForMultipleObjects(0, all, false, 0), WAIT_FAILED);
  HANDLE with_null[] = {a, nullptr};
  EXPECT_EQ(WaitForMultipleObjects(2, with_null, false, 0), WAIT_FAILED);
  for (HANDLE h : all) CloseHandle(h);
}

TEST(KernelThreaded, ThreadSignalsWhenDoneWithItsExitCode) {
  HANDLE go = CreateEvent(true, false);
  DWORD id = 0;
  HANDLE thread = CreateThread([go]() -> DWORD {
    WaitForSingleObject(go, INFINITE);
    return 7;
  }, &id);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
  SetEvent(go);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 7u);
  CloseHandle(thread);
  CloseHandle(go);
}

TEST(KernelThreaded, SemaphoreBoundsConcurrentHolders) {
  HANDLE slots = CreateSemaphore(3, 3);
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  std::vector<HANDLE> threads;
  for (int i = 0; i < 12; ++i) {
    threads.push_back(CreateThread([&]() -> DWORD {
      for (int round = 0; round < 50; ++round) {
        WaitForSingleObject(slots, INFINITE);
        int now = ++inside;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {}
        --inside;
        ReleaseSemaphore(slots, 1, nullptr);
      }
      return 0;
    }, nullptr));
  }
  EXPECT_EQ(WaitForMultipleObjects(threads.size(), threads.data(), true, INFINITE), WAIT_OBJECT_0);
  EXPECT_LE(most.load(), 3);
  for (HANDLE h : threads) CloseHandle(h);
  CloseHandle(slots);
}

TEST(KernelThreaded, WaitForObjectsOrWakesOnOutsideCondition) {
  std::atomic<bool> flag{false};
  HANDLE never = CreateEvent(true, false);
  HANDLE setter = CreateThread([&]() -> DWORD {
    Sleep(20);
    flag = true;
    WakeKernelWaiters();
    return 0;
  }, nullptr);
  EXPECT_EQ(WaitForObjectsOr(1, &never, INFINITE, [&]() { return flag.load(); }),
            WAIT_OBJECT_0 + 1);
  WaitForSingleObject(setter, INFINITE);
  CloseHandle(setter);
  CloseHandle(never);
}

TEST(KernelTime, TickCountAdvancesAcrossSleep) {
  DWORD before = GetTickCount();
  Sleep(30);
  EXPECT_GE(static_cast<DWORD>(GetTickCount() - before), 25u);
}

}  // namespace
