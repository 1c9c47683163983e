#ifndef SNAPVINE_HOST_WINDOW_TEXT_H_
#define SNAPVINE_HOST_WINDOW_TEXT_H_

// A window's text and class as strings, for the host's printouts. Threads:
// any; a window of another thread answers when its thread takes messages.

#include <string>

#include "platform/win/win_types.h"

std::string WindowText(HWND window);
std::string WindowClass(HWND window);
bool IsWindowClass(HWND window, const char* class_name);  // ignoring case

#endif  // SNAPVINE_HOST_WINDOW_TEXT_H_
