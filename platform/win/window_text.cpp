#include "platform/win/window_text.h"

#include "platform/base/ascii.h"
#include "platform/win/message_queue.h"
#include "platform/win/window.h"

std::string WindowText(HWND window) {
  int length = GetWindowTextLengthA(window);
  if (length <= 0) return "";
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int copied = GetWindowTextA(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return text;
}

std::string WindowClass(HWND window) {
  char name[257];
  int length = GetClassNameA(window, name, sizeof name);
  return std::string(name, static_cast<size_t>(length > 0 ? length : 0));
}

bool IsWindowClass(HWND window, const char* class_name) {
  return EqualsIgnoringAsciiCase(WindowClass(window), class_name);
}

std::string ControlEntryText(HWND control, UINT length_message, UINT text_message, WPARAM index) {
  LRESULT length = SendMessageA(control, length_message, index, 0);
  if (length <= 0) return "";
  std::string text(static_cast<size_t>(length) + 1, '\0');
  LRESULT copied =
      SendMessageA(control, text_message, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return text;
}
