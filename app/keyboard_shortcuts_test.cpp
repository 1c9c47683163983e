#include "app/keyboard_shortcuts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/keyboard_hook.h"
#include "platform/browser/headless_browser.h"
#include "platform/win/edit.h"
#include "platform/win/hooks.h"
#include "platform/win/key_state.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "platform/win/user_actions.h"
#include "platform/win/window.h"

namespace {

using Action = ShortcutAction;

TEST(KeyboardShortcuts, TheTableOfKeys) {
  struct Case {
    WPARAM key;
    bool shift;
    bool ctrl;
    Action action;
  } cases[] = {
      {VK_RETURN, false, false, Action::kPlayToggle},
      {VK_LEFT, false, false, Action::kPreviousPicture},
      {VK_RIGHT, false, false, Action::kNextPicture},
      {VK_DELETE, false, false, Action::kDeletePicture},
      {VK_LEFT, false, true, Action::kPreviousGallery},
      {VK_RIGHT, false, true, Action::kNextGallery},
      {VK_DELETE, false, true, Action::kDeleteGallery},
      {VK_DELETE, true, false, Action::kDeleteGallery},
      {VK_LEFT, true, true, Action::kFirstGallery},
      {VK_RIGHT, true, true, Action::kLastGallery},
      {'F', true, true, Action::kToggleFitToWindow},
      // Nothing else.
      {VK_LEFT, true, false, Action::kNone},
      {VK_RIGHT, true, false, Action::kNone},
      {VK_RETURN, true, false, Action::kNone},
      {VK_RETURN, false, true, Action::kNone},
      {VK_RETURN, true, true, Action::kNone},
      {VK_DELETE, true, true, Action::kNone},
      {'F', false, false, Action::kNone},
      {'F', false, true, Action::kNone},
      {'F', true, false, Action::kNone},
      {VK_UP, false, false, Action::kNone},
      {VK_DOWN, false, true, Action::kNone},
      {VK_HOME, false, false, Action::kNone},
      {VK_BACK, false, false, Action::kNone},
      {VK_SPACE, false, false, Action::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortcutFor(c.key, c.shift, c.ctrl), c.action)
        << c.key << (c.shift ? " shift" : "") << (c.ctrl ? " ctrl" : "");
  }
}

// The shortcuts each key event of the thread starts, as the band's hook
// sees them.
class KeyEventTest : public ::testing::Test, public IKeyboardTarget {
 protected:
  KeyEventTest() : browser_(HeadlessBrowser::Create()) {
    edit_ = CreateWindowExA(0, WC_EDITA, "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20,
                            browser_->FrameWindow(), nullptr, nullptr, nullptr);
    EXPECT_TRUE(CKeyboardHook::Install(this));
    SetFocus(browser_->DocumentWindow());
  }
  ~KeyEventTest() override {
    CKeyboardHook::Remove(this);
    for (int key : {VK_SHIFT, VK_CONTROL}) SetKeyDown(key, false);
    browser_->Quit();
  }

  void OnKeyEvent(int code, WPARAM key, LPARAM data) override {
    Action action = ShortcutForKeyEvent(code, key, data);
    if (action != Action::kNone) actions_.push_back(action);
  }

  // Presses `key` on the focus window with the modifiers held.
  std::vector<Action> Press(int key, bool shift = false, bool ctrl = false) {
    actions_.clear();
    SetKeyDown(VK_SHIFT, shift);
    SetKeyDown(VK_CONTROL, ctrl);
    PressKey(GetFocus(), key);
    SetKeyDown(VK_SHIFT, false);
    SetKeyDown(VK_CONTROL, false);
    return actions_;
  }

  ComPtr<HeadlessBrowser> browser_;
  HWND edit_ = nullptr;
  std::vector<Action> actions_;
};

TEST_F(KeyEventTest, APressStartsItsShortcutOnceAndTheReleaseNothing) {
  EXPECT_EQ(Press(VK_RIGHT), std::vector<Action>{Action::kNextPicture});
  EXPECT_EQ(Press(VK_DELETE, true), std::vector<Action>{Action::kDeleteGallery});
  EXPECT_EQ(Press('F', true, true), std::vector<Action>{Action::kToggleFitToWindow});
  EXPECT_TRUE(Press(VK_DELETE, true, true).empty());
}

TEST_F(KeyEventTest, AHeldKeyRepeatsItsShortcut) {
  // Auto-repeat: more key-downs, each with the previous-state bit set.
  for (int i = 0; i < 3; ++i) {
    PostMessageA(GetFocus(), WM_KEYDOWN, VK_LEFT, (1 << 30) | 1);
  }
  PostMessageA(GetFocus(), WM_KEYUP, VK_LEFT, static_cast<LPARAM>(0xC0000001u));
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  EXPECT_EQ(actions_, std::vector<Action>(3, Action::kPreviousPicture));
}

TEST_F(KeyEventTest, AltCombinationsAreTheBrowsers) {
  actions_.clear();
  PressSystemKey(GetFocus(), VK_LEFT);  // Alt+Left: Back
  EXPECT_TRUE(actions_.empty());
}

TEST_F(KeyEventTest, OnlyTheDocumentWindowsKeysCount) {
  SetFocus(edit_);
  EXPECT_TRUE(Press(VK_RIGHT).empty());
  SetFocus(nullptr);
  EXPECT_TRUE(Press(VK_RIGHT).empty());
}

TEST(KeyboardShortcuts, AKeyPeekedAtButNotRemovedStartsNothing) {
  EXPECT_EQ(ShortcutForKeyEvent(HC_NOREMOVE, VK_RIGHT, 1), Action::kNone);
}

}  // namespace
