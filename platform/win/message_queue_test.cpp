#include "platform/win/message_queue.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/win/clock.h"
#include "platform/win/hooks.h"
#include "platform/win/key_state.h"
#include "platform/win/message_pump.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace {

constexpr UINT kNote = WM_APP + 1;
constexpr UINT kNested = WM_APP + 2;
constexpr UINT kBounce = WM_APP + 3;
constexpr UINT kRepost = WM_APP + 4;

// kRepost messages handled; each one posts the next, so the queue is never
// empty while it runs.
std::atomic<int> g_reposts{0};

// Window messages kNote and kNested seen by NoteProc, on any thread.
std::mutex g_notes_lock;
std::vector<WPARAM> g_notes;  // guarded by g_notes_lock

LRESULT NoteProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kNote) {
    std::lock_guard<std::mutex> guard(g_notes_lock);
    g_notes.push_back(wparam);
    return static_cast<LRESULT>(wparam) + 1000;
  }
  if (message == kNested) {
    // A nested pump inside a handler, as the browser waits do.
    *reinterpret_cast<bool*>(lparam) = PumpPendingMessages();
    return 0;
  }
  if (message == kBounce) {
    return SendMessageA(reinterpret_cast<HWND>(lparam), kNote, wparam, 0);
  }
  if (message == kRepost) {
    ++g_reposts;
    PostMessageA(window, kRepost, 0, 0);
    return 0;
  }
  if (message == WM_USER) return static_cast<LRESULT>(GetCurrentThreadId());
  return DefWindowProcA(window, message, wparam, lparam);
}

std::vector<WPARAM> TakeNotes() {
  std::lock_guard<std::mutex> guard(g_notes_lock);
  std::vector<WPARAM> notes;
  notes.swap(g_notes);
  return notes;
}

class MessageLoopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA note;
    note.lpfnWndProc = NoteProc;
    note.lpszClassName = "NoteWindow";
    RegisterClassA(&note);
  }
  MessageLoopTest() {
    window_ =
        CreateWindowExA(0, "NoteWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    TakeNotes();
  }
  ~MessageLoopTest() override {
    DestroyWindow(window_);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  // Gets and dispatches until WM_QUIT; returns its exit code.
  static int RunLoop() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
  }

  HWND window_ = nullptr;
};

TEST_F(MessageLoopTest, QuitComesAfterPostedMessagesAndSurvivesANestedPump) {
  bool nested_saw_quit = false;
  PostMessageA(window_, kNote, 1, 0);
  PostMessageA(window_, kNested, 0, reinterpret_cast<LPARAM>(&nested_saw_quit));
  PostQuitMessage(7);
  PostMessageA(window_, kNote, 2, 0);  // posted after the quit, still served before it
  EXPECT_EQ(7, RunLoop());
  EXPECT_TRUE(nested_saw_quit);
  EXPECT_EQ((std::vector<WPARAM>{1, 2}), TakeNotes());
  MSG message;
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));  // the quit is gone now
}

TEST_F(MessageLoopTest, WaitsKeepTheQuitForTheOuterLoop) {
  ScopedFakeClock clock;
  PostQuitMessage(3);
  PostMessageA(window_, kNote, 1, 0);
  PostMessageA(window_, kNote, 2, 0);
  int polls = 0;
  EXPECT_FALSE(PollDispatchingMessages([&polls]() { return ++polls > 64; }, 64, 10));
  EXPECT_EQ(64, polls);
  EXPECT_EQ((std::vector<WPARAM>{1, 2}), TakeNotes());

  HANDLE event = CreateEvent(true, false);
  PostMessageA(window_, kNote, 3, 0);
  EXPECT_EQ(WAIT_TIMEOUT, WaitDispatchingMessages(1, &event, 100));
  SetEvent(event);
  EXPECT_EQ(WAIT_OBJECT_0, WaitDispatchingMessages(1, &event, 100));
  CloseHandle(event);

  int rounds = 0;
  WaitWhileDispatching([&rounds]() { return ++rounds < 5; });
  EXPECT_EQ(3, RunLoop());
  EXPECT_EQ((std::vector<WPARAM>{3}), TakeNotes());
}

TEST_F(MessageLoopTest, WaitsLookAtTheirConditionWhileMessagesKeepComing) {
  // A handler that always posts another keeps the queue full: each wait
  // still ends once its own rule says so.
  PostMessageA(window_, kRepost, 0, 0);
  g_reposts = 0;
  EXPECT_TRUE(PollDispatchingMessages([]() { return g_reposts > 2000; }, 1000000, 0));
  g_reposts = 0;
  WaitWhileDispatching([]() { return g_reposts < 2000; });
  EXPECT_GE(g_reposts.load(), 2000);
  HANDLE event = CreateEvent(true, false);
  g_reposts = 0;
  EXPECT_EQ(WAIT_TIMEOUT, WaitDispatchingMessages(1, &event, 50));
  EXPECT_GT(g_reposts.load(), 0);
  CloseHandle(event);
}

TEST_F(MessageLoopTest, PostedMessagesComeInOrderAfterSentOnes) {
  for (WPARAM i = 0; i < 20; ++i) PostMessageA(window_, kNote, i, 0);
  PostThreadMessageA(GetCurrentThreadId(), WM_USER + 5, 99, 0);
  std::vector<WPARAM> got;
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_USER + 5) {
      EXPECT_EQ(nullptr, message.hwnd);
      EXPECT_EQ(99u, message.wParam);
    }
    DispatchMessageA(&message);
  }
  std::vector<WPARAM> expected;
  for (WPARAM i = 0; i < 20; ++i) expected.push_back(i);
  EXPECT_EQ(expected, TakeNotes());
  // Filters: a message range leaves the rest in place.
  PostMessageA(window_, kNote, 1, 0);
  PostMessageA(window_, WM_USER, 0, 0);
  ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_EQ(WM_USER, message.message);
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(kNote, message.message);
}

int g_ticks = 0;
void CountTick(HWND, UINT message, UINT_PTR, DWORD) {
  if (message == WM_TIMER) ++g_ticks;
}

TEST_F(MessageLoopTest, AFilteredGetWaitsPastInputItDoesNotTake) {
  ScopedFakeClock clock;
  // A due thread timer and a posted note, neither of which the filter takes;
  // the get waits (in virtual time) for the window timer it does take.
  UINT_PTR thread_timer = SetTimer(nullptr, 0, 10, CountTick);
  PostMessageA(window_, kNote, 1, 0);
  clock.clock().Advance(50);
  ASSERT_NE(0u, SetTimer(window_, 3, 200, nullptr));
  MSG message;
  ASSERT_TRUE(GetMessageA(&message, window_, WM_TIMER, WM_TIMER));
  EXPECT_EQ(window_, message.hwnd);
  EXPECT_EQ(3u, message.wParam);
  KillTimer(nullptr, thread_timer);
  KillTimer(window_, 3);
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(kNote, message.message);
}

TEST_F(MessageLoopTest, TimersFireInsideANestedWaitAndCoalesce) {
  ScopedFakeClock clock;
  g_ticks = 0;
  UINT_PTR timer = SetTimer(nullptr, 0, 50, CountTick);
  ASSERT_NE(0u, timer);
  UINT_PTR other = SetTimer(nullptr, 0, 50, CountTick);
  EXPECT_NE(timer, other);
  KillTimer(nullptr, other);
  // 64 polls of 10 ms: one tick every 50 ms.
  PollDispatchingMessages([]() { return false; }, 64, 10);
  EXPECT_EQ(12, g_ticks);

  // A long stall gives one tick, not a burst.
  g_ticks = 0;
  clock.clock().Advance(1000);
  PumpPendingMessages();
  EXPECT_EQ(1, g_ticks);

  // A tick retrieved before KillTimer is not dispatched.
  clock.clock().Advance(50);
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  ASSERT_EQ(WM_TIMER, message.message);
  EXPECT_TRUE(KillTimer(nullptr, timer));
  DispatchMessageA(&message);
  EXPECT_EQ(1, g_ticks);
  EXPECT_FALSE(KillTimer(nullptr, timer));

  // A blocking wait ends when a timer is due (virtual time passes).
  g_ticks = 0;
  timer = SetTimer(nullptr, 0, 30, CountTick);
  EXPECT_EQ(WAIT_OBJECT_0, MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT));
  ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
  DispatchMessageA(&message);
  EXPECT_EQ(1, g_ticks);
  KillTimer(nullptr, timer);
}

TEST_F(MessageLoopTest, WindowTimersReachTheWindowUntilItGoes) {
  ScopedFakeClock clock;
  HWND timed =
      CreateWindowExA(0, "NoteWindow", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(0u, SetTimer(timed, 7, 100, nullptr));
  ASSERT_NE(0u, SetTimer(timed, 7, 20, nullptr));  // the same id replaces the timer
  std::vector<WPARAM> ids;
  MSG message;
  for (int i = 0; i < 5; ++i) {
    clock.clock().Advance(20);
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_TIMER && message.hwnd == timed) ids.push_back(message.wParam);
    }
  }
  EXPECT_EQ(std::vector<WPARAM>(5, 7), ids);
  DestroyWindow(timed);
  EXPECT_FALSE(KillTimer(timed, 7));  // went with the window
  clock.clock().Advance(100);
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageLoopTest, AWindowTimerAskedWithIdZeroIsFiledUnderTheIdItAnswers) {
  ScopedFakeClock clock;
  ASSERT_EQ(1u, SetTimer(window_, 1, 50, nullptr));
  UINT_PTR asked = SetTimer(window_, 0, 20, nullptr);
  EXPECT_EQ(2u, asked);  // 1 is taken by the window's other timer
  clock.clock().Advance(20);
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, window_, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(asked, message.wParam);
  EXPECT_TRUE(KillTimer(window_, asked));
  EXPECT_FALSE(KillTimer(window_, 0));
  EXPECT_TRUE(KillTimer(window_, 1));
}

TEST_F(MessageLoopTest, KeyStateIsThreadsOwnAndAsyncStateIsShared) {
  SetKeyDown(VK_CONTROL, true);
  EXPECT_EQ(0x80, GetKeyState(VK_CONTROL) & 0x80);  // as Win32 callers test it
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  SHORT other_thread = 0;
  SHORT other_async = 0;
  std::thread([&] {
    other_thread = GetKeyState(VK_CONTROL);
    other_async = GetAsyncKeyState(VK_CONTROL);
  }).join();
  EXPECT_EQ(0, other_thread);
  EXPECT_LT(other_async, 0);
  SetKeyDown(VK_CONTROL, false);
  EXPECT_EQ(0, GetKeyState(VK_CONTROL) & 0x8000);

  // Every press toggles bit 0; a release keeps it.
  BYTE keys[256];
  ASSERT_TRUE(GetKeyboardState(keys));
  BYTE toggled = keys[VK_CAPITAL] & 1;
  SetKeyDown(VK_CAPITAL, true);
  SetKeyDown(VK_CAPITAL, true);  // a repeat is no new press
  SetKeyDown(VK_CAPITAL, false);
  EXPECT_EQ(toggled ^ 1, GetKeyState(VK_CAPITAL) & 1);
  keys[VK_SHIFT] = 0x80;
  ASSERT_TRUE(SetKeyboardState(keys));
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_EQ(0, GetAsyncKeyState(VK_SHIFT));  // the thread's state only
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
}

// Keyboard and CBT hooks record what they see in these.
std::vector<std::string> g_hooked;
HHOOK g_first = nullptr;
HHOOK g_second = nullptr;
bool g_refuse = false;

LRESULT FirstKeyboardHook(int code, WPARAM key, LPARAM data) {
  g_hooked.push_back("first " + std::to_string(code) + " " + std::to_string(key));
  return CallNextHookEx(g_first, code, key, data);
}
LRESULT SecondKeyboardHook(int code, WPARAM key, LPARAM data) {
  g_hooked.push_back("second " + std::to_string(code) + " " + std::to_string(key));
  if (key == VK_DELETE) return 1;  // eaten
  return CallNextHookEx(g_second, code, key, data);
}
LRESULT CbtHook(int code, WPARAM window, LPARAM data) {
  if (code == HCBT_ACTIVATE) g_hooked.push_back("activate");
  return g_refuse ? 1 : CallNextHookEx(g_first, code, window, data);
}

TEST_F(MessageLoopTest, HooksSeeKeysAndActivations) {
  g_hooked.clear();
  g_first = SetWindowsHookExA(WH_KEYBOARD, FirstKeyboardHook, nullptr, GetCurrentThreadId());
  g_second = SetWindowsHookExA(WH_KEYBOARD, SecondKeyboardHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(nullptr, g_first);
  EXPECT_EQ(nullptr, SetWindowsHookExA(WH_KEYBOARD, FirstKeyboardHook, nullptr, 0));

  PostMessageA(window_, WM_KEYDOWN, 'F', 0);
  PostMessageA(window_, WM_KEYDOWN, VK_DELETE, 0);
  PostMessageA(window_, WM_KEYDOWN, VK_SHIFT, 0);
  PostMessageA(window_, WM_CHAR, 'x', 0);  // not a key message: no hook
  MSG message;
  // Peeked without removal: HC_NOREMOVE, and the message stays.
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(static_cast<WPARAM>('F'), message.wParam);
  std::vector<UINT> got;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    got.push_back(static_cast<UINT>(message.wParam));
  EXPECT_EQ((std::vector<UINT>{'F', VK_SHIFT, 'x'}), got);  // Delete was eaten by a hook
  EXPECT_THAT(g_hooked,
              ::testing::ElementsAre("second 3 70", "first 3 70", "second 0 70", "first 0 70",
                                     "second 0 46", "second 0 16", "first 0 16"));
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);  // the retrieved key-down pressed it
  SetKeyDown(VK_SHIFT, false);
  EXPECT_EQ(0, GetAsyncKeyState(VK_SHIFT));
  EXPECT_TRUE(UnhookWindowsHookEx(g_second));
  EXPECT_TRUE(UnhookWindowsHookEx(g_first));
  EXPECT_FALSE(UnhookWindowsHookEx(g_first));

  // Activation asks the CBT hook first; a refusal keeps the old window.
  g_hooked.clear();
  g_first = SetWindowsHookExA(WH_CBT, CbtHook, nullptr, GetCurrentThreadId());
  HWND other =
      CreateWindowExA(0, "NoteWindow", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(nullptr, SetActiveWindow(window_));
  EXPECT_EQ(window_, GetActiveWindow());
  g_refuse = true;
  EXPECT_EQ(nullptr, SetActiveWindow(other));
  EXPECT_EQ(window_, GetActiveWindow());
  g_refuse = false;
  EXPECT_EQ(window_, SetActiveWindow(other));
  EXPECT_THAT(g_hooked, ::testing::ElementsAre("activate", "activate", "activate"));
  UnhookWindowsHookEx(g_first);
  DestroyWindow(other);
  EXPECT_EQ(nullptr, GetActiveWindow());
}

TEST_F(MessageLoopTest, TranslateMakesCharacters) {
  PostMessageA(window_, WM_KEYDOWN, 'A', 0);
  PostMessageA(window_, WM_KEYDOWN, VK_LEFT, 0);
  MSG message;
  std::vector<UINT> got;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    got.push_back(message.message == WM_CHAR ? static_cast<UINT>(message.wParam) : message.message);
    TranslateMessage(&message);
  }
  EXPECT_EQ((std::vector<UINT>{WM_KEYDOWN, 'a', WM_KEYDOWN}), got);
}

// A thread running a message loop with one NoteWindow of its own.
class LoopThread {
 public:
  LoopThread() {
    HANDLE ready = CreateEvent(true, false);
    thread_ = std::thread([this, ready]() {
      window_ =
          CreateWindowExA(0, "NoteWindow", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
      thread_id_ = GetCurrentThreadId();
      SetEvent(ready);
      MSG message;
      while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
      DestroyWindow(window_);
    });
    WaitForSingleObject(ready, INFINITE);
    CloseHandle(ready);
  }
  ~LoopThread() {
    PostThreadMessageA(thread_id_, WM_QUIT, 0, 0);  // a quit posted as a message ends it too
    thread_.join();
  }
  HWND window() const { return window_; }
  DWORD thread_id() const { return thread_id_; }

 private:
  std::thread thread_;
  HWND window_ = nullptr;
  DWORD thread_id_ = 0;
};

class MessageLoopThreaded : public MessageLoopTest {};

TEST_F(MessageLoopThreaded, PostsFromWorkersArriveInOrderPerSender) {
  constexpr int kSenders = 4;
  constexpr int kEach = 200;
  LoopThread loop;
  std::vector<std::thread> senders;
  for (int s = 0; s < kSenders; ++s) {
    senders.emplace_back([&loop, s]() {
      for (int i = 0; i < kEach; ++i) {
        EXPECT_TRUE(PostMessageA(loop.window(), kNote, static_cast<WPARAM>(s * 10000 + i), 0));
      }
    });
  }
  for (auto& sender : senders) sender.join();
  WaitWhileDispatching([]() {
    std::lock_guard<std::mutex> guard(g_notes_lock);
    return g_notes.size() < kSenders * kEach;
  });
  std::vector<int> next(kSenders, 0);
  for (WPARAM note : TakeNotes()) {
    int s = static_cast<int>(note / 10000);
    EXPECT_EQ(next[s], static_cast<int>(note % 10000));
    next[s] = static_cast<int>(note % 10000) + 1;
  }
  EXPECT_EQ(std::vector<int>(kSenders, kEach), next);
}

TEST_F(MessageLoopThreaded, PostFromWorkerWakesABlockedWait) {
  std::thread worker([this]() {
    Sleep(30);
    PostMessageA(window_, kNote, 5, 0);
  });
  MSG message;
  ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
  EXPECT_EQ(kNote, message.message);
  worker.join();

  std::thread second([this]() {
    Sleep(30);
    PostMessageA(window_, kNote, 6, 0);
  });
  HANDLE never = CreateEvent(true, false);
  EXPECT_EQ(WAIT_OBJECT_0 + 1, MsgWaitForMultipleObjects(1, &never, FALSE, INFINITE, QS_ALLINPUT));
  second.join();
  EXPECT_EQ(WAIT_TIMEOUT, WaitDispatchingMessages(1, &never, 20));
  EXPECT_EQ((std::vector<WPARAM>{6}), TakeNotes());
  CloseHandle(never);

  // A condition flipped by another thread, with no message at all, ends the wait.
  std::atomic<bool> busy{true};
  std::thread third([&busy]() {
    Sleep(30);
    busy = false;
  });
  WaitWhileDispatching([&busy]() { return busy.load(); });
  third.join();
}

TEST_F(MessageLoopThreaded, SendMessageAcrossThreads) {
  LoopThread loop;
  // The procedure runs on the window's thread and its result comes back.
  EXPECT_EQ(static_cast<LRESULT>(loop.thread_id()), SendMessageA(loop.window(), WM_USER, 0, 0));
  EXPECT_EQ(1005, SendMessageA(loop.window(), kNote, 5, 0));
  // Same thread: a direct call.
  EXPECT_EQ(static_cast<LRESULT>(GetCurrentThreadId()), SendMessageA(window_, WM_USER, 0, 0));

  // The other thread's procedure sends back to a window of this thread while
  // this thread waits for it: the waiting sender serves that send.
  TakeNotes();
  EXPECT_EQ(1009, SendMessageA(loop.window(), kBounce, 9, reinterpret_cast<LPARAM>(window_)));
  EXPECT_EQ((std::vector<WPARAM>{9}), TakeNotes());

  // Messages to a window that went with its thread go nowhere.
  HWND orphan = nullptr;
  {
    LoopThread gone;
    orphan = gone.window();
  }
  EXPECT_EQ(0, SendMessageA(orphan, WM_USER, 0, 0));
  EXPECT_FALSE(PostMessageA(orphan, kNote, 1, 0));
}

}  // namespace
