#include "app/keyboard_hook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/browser/headless_browser.h"
#include "platform/win/hooks.h"
#include "platform/win/key_state.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "platform/win/user_actions.h"
#include "platform/win/window.h"
#include "testing/message_log.h"

namespace {

using testing_support::MessageLog;

struct RecordingTarget : IKeyboardTarget {
  void OnKeyEvent(int code, WPARAM key, LPARAM data) override {
    bool up = (static_cast<unsigned long>(data) & (1ul << 31)) != 0;
    keys.push_back(std::to_string(key) + (up ? " up" : " down"));
  }
  std::vector<std::string> keys;
};

class KeyboardHookTest : public ::testing::Test {
 protected:
  KeyboardHookTest() : browser_(HeadlessBrowser::Create()) {
    SetFocus(browser_->DocumentWindow());
    log_.Watch(browser_->DocumentWindow(), "document", {WM_KEYDOWN, WM_KEYUP});
  }
  ~KeyboardHookTest() override {
    CKeyboardHook::Remove(&target_);
    browser_->Quit();
  }

  ComPtr<HeadlessBrowser> browser_;
  MessageLog log_;
  RecordingTarget target_;
};

TEST_F(KeyboardHookTest, TheTargetHearsEveryKeyAndTheWindowStillGetsIt) {
  ASSERT_TRUE(CKeyboardHook::Install(&target_));
  EXPECT_TRUE(CKeyboardHook::IsInstalled(&target_));
  PressKey(GetFocus(), VK_RIGHT);
  EXPECT_EQ(target_.keys, (std::vector<std::string>{"39 down", "39 up"}));
  EXPECT_EQ(log_.Take().size(), 2u);
}

TEST_F(KeyboardHookTest, OneHookPerThreadAndNothingAfterRemove) {
  RecordingTarget second;
  ASSERT_TRUE(CKeyboardHook::Install(&target_));
  EXPECT_FALSE(CKeyboardHook::Install(&target_));
  EXPECT_FALSE(CKeyboardHook::Install(&second));
  PressKey(GetFocus(), VK_LEFT);
  EXPECT_EQ(target_.keys.size(), 2u);  // one hook: each key heard once
  EXPECT_TRUE(second.keys.empty());

  CKeyboardHook::Remove(&second);  // not its hook: it stays
  EXPECT_TRUE(CKeyboardHook::IsInstalled(&target_));
  CKeyboardHook::Remove(&target_);
  EXPECT_FALSE(CKeyboardHook::IsInstalled(&target_));
  PressKey(GetFocus(), VK_LEFT);
  EXPECT_EQ(target_.keys.size(), 2u);
  EXPECT_EQ(CKeyboardHook::List().FindEntry(), nullptr);
  EXPECT_EQ(log_.Take().size(), 4u);  // the window got every key
}

}  // namespace
