#ifndef SNAPVINE_PLATFORM_WIN_KEY_STATE_H_
#define SNAPVINE_PLATFORM_WIN_KEY_STATE_H_

// The keyboard's state, process-wide. The host and tests press keys with
// SetKeyDown; retrieving a WM_KEYDOWN or WM_KEYUP (message_queue.h) updates
// it as well. GetKeyState and GetAsyncKeyState read the same state: the high
// bit (0x8000, a negative SHORT) is set while the key is down.
//
// Threads: any thread.

#include "platform/win/win_types.h"

constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_DELETE = 0x2E;

SHORT GetKeyState(int virtual_key);
SHORT GetAsyncKeyState(int virtual_key);
void SetKeyDown(int virtual_key, bool down);

#endif  // SNAPVINE_PLATFORM_WIN_KEY_STATE_H_
