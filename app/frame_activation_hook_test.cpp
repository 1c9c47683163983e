#include "app/frame_activation_hook.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/browser/headless_browser.h"
#include "platform/win/hooks.h"
#include "platform/win/window.h"

namespace {

struct RecordingTarget : IFrameActivationTarget {
  void OnCbtEvent(int code, WPARAM wparam, LPARAM) override {
    if (CFrameActivationHook::IsFrameActivation(code, wparam)) ++frame_activations;
    if (code == HCBT_ACTIVATE) ++activations;
  }
  int activations = 0;
  int frame_activations = 0;
};

// A top-level window of a class other than the browser frame's.
HWND MakeOtherWindow() {
  static const bool registered = [] {
    WNDCLASSA window_class;
    window_class.lpfnWndProc = &DefWindowProcA;
    window_class.lpszClassName = "IEFrameLike";
    return RegisterClassA(&window_class) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindowExA(0, "IEFrameLike", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                         nullptr);
}

int earlier_hook_calls = 0;
HHOOK earlier_hook = nullptr;
LRESULT EarlierHook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE) ++earlier_hook_calls;
  return CallNextHookEx(earlier_hook, code, wparam, lparam);
}

class FrameActivationHookTest : public ::testing::Test {
 protected:
  FrameActivationHookTest() : browser_(HeadlessBrowser::Create()), other_(MakeOtherWindow()) {}
  ~FrameActivationHookTest() override {
    CFrameActivationHook::Remove(&target_);
    DestroyWindow(other_);
    browser_->Quit();
  }

  // Activates the other window, then the browser's frame.
  void ComeBackToTheFrame() {
    SetActiveWindow(other_);
    SetActiveWindow(browser_->FrameWindow());
  }

  ComPtr<HeadlessBrowser> browser_;
  HWND other_;
  RecordingTarget target_;
};

TEST_F(FrameActivationHookTest, TheFramesActivationReachesTheTarget) {
  ASSERT_TRUE(CFrameActivationHook::Install(&target_));
  EXPECT_TRUE(CFrameActivationHook::IsInstalled(&target_));
  ComeBackToTheFrame();
  EXPECT_EQ(target_.activations, 2);
  EXPECT_EQ(target_.frame_activations, 1);
  EXPECT_EQ(GetActiveWindow(), browser_->FrameWindow());  // never prevented
}

TEST_F(FrameActivationHookTest, OneHookPerThreadAndNothingAfterRemove) {
  RecordingTarget second;
  ASSERT_TRUE(CFrameActivationHook::Install(&target_));
  EXPECT_FALSE(CFrameActivationHook::Install(&target_));
  EXPECT_FALSE(CFrameActivationHook::Install(&second));
  ComeBackToTheFrame();
  EXPECT_EQ(target_.frame_activations, 1);  // called once: one hook
  EXPECT_EQ(second.activations, 0);

  CFrameActivationHook::Remove(&second);  // not its hook: it stays
  EXPECT_TRUE(CFrameActivationHook::IsInstalled(&target_));
  CFrameActivationHook::Remove(&target_);
  EXPECT_EQ(CFrameActivationHook::List().FindEntry(), nullptr);
  ComeBackToTheFrame();
  EXPECT_EQ(target_.activations, 2);

  // The thread may be hooked again, by another target.
  ASSERT_TRUE(CFrameActivationHook::Install(&second));
  ComeBackToTheFrame();
  EXPECT_EQ(second.frame_activations, 1);
  CFrameActivationHook::Remove(&second);
}

TEST_F(FrameActivationHookTest, TheCallGoesOnToTheHooksInstalledBefore) {
  earlier_hook_calls = 0;
  earlier_hook = SetWindowsHookExA(WH_CBT, &EarlierHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(earlier_hook, nullptr);
  ASSERT_TRUE(CFrameActivationHook::Install(&target_));
  ComeBackToTheFrame();
  EXPECT_EQ(target_.activations, 2);
  EXPECT_EQ(earlier_hook_calls, 2);
  UnhookWindowsHookEx(earlier_hook);
}

TEST_F(FrameActivationHookTest, OnlyTheActivationOfABrowserFrameCounts) {
  auto frame = reinterpret_cast<WPARAM>(browser_->FrameWindow());
  EXPECT_TRUE(CFrameActivationHook::IsFrameActivation(HCBT_ACTIVATE, frame));
  EXPECT_FALSE(CFrameActivationHook::IsFrameActivation(HCBT_ACTIVATE + 1, frame));
  EXPECT_FALSE(
      CFrameActivationHook::IsFrameActivation(HCBT_ACTIVATE, reinterpret_cast<WPARAM>(other_)));
  EXPECT_FALSE(CFrameActivationHook::IsFrameActivation(HCBT_ACTIVATE, 0));
  EXPECT_FALSE(CFrameActivationHook::IsFrameActivation(
      HCBT_ACTIVATE, reinterpret_cast<WPARAM>(browser_->DocumentWindow())));
}

}  // namespace
