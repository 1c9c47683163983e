#ifndef SNAPVINE_PLATFORM_WIN_WINDOW_TEXT_H_
#define SNAPVINE_PLATFORM_WIN_WINDOW_TEXT_H_

// A window's text and class, and a control entry's text, as strings. Threads:
// any; a window of another thread answers when its thread takes messages.

#include <string>

#include "platform/win/win_types.h"

std::string WindowText(HWND window);
std::string WindowClass(HWND window);
bool IsWindowClass(HWND window, const char* class_name);  // ignoring case

// The text of entry `index` of a control, read as Win32 controls give it:
// `length_message` answers its length (CB_GETLBTEXTLEN, LB_GETTEXTLEN, or
// the text message itself with no buffer), `text_message` copies it with
// its NUL into the buffer in lParam (CB_GETLBTEXT, LB_GETTEXT,
// TB_GETBUTTONTEXTA). "" for a negative answer.
std::string ControlEntryText(HWND control, UINT length_message, UINT text_message, WPARAM index);

#endif  // SNAPVINE_PLATFORM_WIN_WINDOW_TEXT_H_
