#ifndef SNAPVINE_PLATFORM_WIN_HOOKS_H_
#define SNAPVINE_PLATFORM_WIN_HOOKS_H_

// Thread hooks in the Win32 shape: WH_KEYBOARD, called when a key message is
// retrieved (message_queue.h), and WH_CBT, called with HCBT_ACTIVATE before a
// window is activated (SetActiveWindow, window.h). Hooks of one kind and
// thread form a chain, the newest first; a hook passes a call on with
// CallNextHookEx. Global hooks (thread id 0) are not supported.
//
// Threads: hooks are set and removed from any thread and run on the hooked
// thread only, with no lock held.

#include "platform/win/win_types.h"

constexpr int WH_KEYBOARD = 2;
constexpr int WH_CBT = 5;

constexpr int HC_ACTION = 0;
constexpr int HC_NOREMOVE = 3;

constexpr int HCBT_ACTIVATE = 5;

// lParam of HCBT_ACTIVATE.
struct CBTACTIVATESTRUCT {
  BOOL fMouse = FALSE;
  HWND hWndActive = nullptr;
};

// Null for an unknown kind, a null procedure or thread id 0.
HHOOK SetWindowsHookExA(int kind, HOOKPROC procedure, HINSTANCE module, DWORD thread_id);
BOOL UnhookWindowsHookEx(HHOOK hook);
// Calls the hook after `hook` in its chain; 0 at the end of the chain.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam);

// For the stand-ins: runs the calling thread's chain of `kind`; 0 when empty.
LRESULT RunThreadHooks(int kind, int code, WPARAM wparam, LPARAM lparam);

#endif  // SNAPVINE_PLATFORM_WIN_HOOKS_H_
