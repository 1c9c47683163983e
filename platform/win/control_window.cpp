#include "platform/win/control_window.h"

#include "platform/win/message_queue.h"
#include "platform/win/messages.h"

LRESULT ControlWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wparam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    default:
      return DefWindowProcA(hwnd_, message, wparam, lparam);
  }
}

HWND ControlWindow::NotificationWindow() const { return GetParent(hwnd_); }

LRESULT ControlWindow::NotifyParent(WORD code) const {
  HWND target = NotificationWindow();
  if (target == nullptr) return 0;
  return SendMessageA(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id()), code),
                      reinterpret_cast<LPARAM>(hwnd_));
}

LRESULT ControlWindow::SendNotify(NMHDR* header, UINT code) const {
  header->hwndFrom = hwnd_;
  header->idFrom = static_cast<UINT_PTR>(id());
  header->code = code;
  HWND target = NotificationWindow();
  if (target == nullptr) return 0;
  return SendMessageA(target, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

bool ControlWindow::PassOnFromChild(UINT message, WPARAM wparam, LPARAM lparam,
                                    LRESULT* result) const {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM: {
      HWND target = NotificationWindow();
      *result = target != nullptr ? SendMessageA(target, message, wparam, lparam) : 0;
      return true;
    }
    default:
      return false;
  }
}

int ControlWindow::id() const { return GetDlgCtrlID(hwnd_); }

DWORD ControlWindow::style() const {
  return static_cast<DWORD>(GetWindowLongPtrA(hwnd_, GWL_STYLE));
}

bool ControlWindow::alive() const { return !destroyed_ && IsWindow(hwnd_); }

ControlWindow* ControlWindow::Attached(HWND window) {
  return reinterpret_cast<ControlWindow*>(GetWindowLongPtrA(window, 0));
}

void ControlWindow::Attach(HWND window, ControlWindow* control) {
  SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(control));
}

LRESULT ControlWindow::Dispatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  ControlWindow* control = Attached(window);
  if (control == nullptr) return DefWindowProcA(window, message, wparam, lparam);
  ++control->depth_;
  LRESULT result = control->OnMessage(message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    Attach(window, nullptr);
    control->destroyed_ = true;
  }
  control->Release();
  return result;
}

void ControlWindow::Release() {
  if (--depth_ == 0 && destroyed_) delete this;
}
