#ifndef SNAPVINE_PLATFORM_WIN_CONTROL_WINDOW_H_
#define SNAPVINE_PLATFORM_WIN_CONTROL_WINDOW_H_

// The base of the layer's control windows (toolbar, rebar, edit, static,
// combo box, list box, button). One object lives behind each control window:
// made when the window gets WM_NCCREATE, kept in the window's first extra
// word, and deleted after WM_NCDESTROY once no message of the window is
// still being handled, so that a notification handler may destroy the
// control that sent the notification. After its window is gone a control
// touches nothing but its own fields.
//
// A control answers its messages in OnMessage and passes what it leaves to
// the base, which keeps the font (WM_SETFONT, WM_GETFONT) and hands the rest
// to DefWindowProcA. Notifications go to NotificationWindow(): the parent as
// it is when the notification is sent.
//
// Threads: a control is used on its window's thread only.

#include "platform/win/gdi_types.h"
#include "platform/win/messages.h"
#include "platform/win/notify.h"
#include "platform/win/window.h"
#include "platform/win/window_text.h"

class ControlWindow {
 public:
  ControlWindow(const ControlWindow&) = delete;
  ControlWindow& operator=(const ControlWindow&) = delete;
  virtual ~ControlWindow() = default;

  HWND hwnd() const { return hwnd_; }
  HFONT font() const { return font_; }

  // The control behind `window` when the window is of T's class
  // (T::kClassName), else null.
  template <typename T>
  static T* From(HWND window) {
    return IsWindowClass(window, T::kClassName) ? static_cast<T*>(Attached(window)) : nullptr;
  }

  // Runs `work` on the control behind `window` (a T) as if it handled a
  // message of the window, so that the control outlives whatever the work's
  // notifications do; false when there is no such control.
  template <typename T, typename Work>
  static bool Use(HWND window, Work work) {
    T* control = From<T>(window);
    if (control == nullptr) return false;
    ++control->depth_;
    bool done = work(*control);
    control->Release();
    return done;
  }

  // The window procedure of T's class: T(HWND, const CREATESTRUCTA&) is made
  // at WM_NCCREATE.
  template <typename T>
  static LRESULT Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE && Attached(window) == nullptr && lparam != 0) {
      Attach(window, new T(window, *reinterpret_cast<const CREATESTRUCTA*>(lparam)));
    }
    return Dispatch(window, message, wparam, lparam);
  }

  // The extra bytes each control class asks for.
  static constexpr int kExtraBytes = sizeof(LONG_PTR);

 protected:
  explicit ControlWindow(HWND window) : hwnd_(window) {}

  virtual LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  virtual HWND NotificationWindow() const;

  // WM_COMMAND(MAKEWPARAM(id, code), hwnd) to the notification window; its
  // answer.
  LRESULT NotifyParent(WORD code) const;
  // WM_NOTIFY to the notification window, with the header's sender, id and
  // code filled in; its answer.
  LRESULT SendNotify(NMHDR* header, UINT code) const;

  // Passes WM_COMMAND, WM_NOTIFY and the owner-draw messages, which the
  // control's own child windows send it, on to its notification window
  // unchanged, as the toolbar and the rebar do; false for other messages.
  bool PassOnFromChild(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) const;

  int id() const;
  DWORD style() const;
  bool alive() const;  // the window still exists

 private:
  static ControlWindow* Attached(HWND window);
  static void Attach(HWND window, ControlWindow* control);
  static LRESULT Dispatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // Ends one use; the last use after WM_NCDESTROY deletes the control.
  void Release();

  const HWND hwnd_;
  HFONT font_ = nullptr;
  int depth_ = 0;           // messages of the window being handled
  bool destroyed_ = false;  // WM_NCDESTROY seen: delete when depth_ is back to 0
};

#endif  // SNAPVINE_PLATFORM_WIN_CONTROL_WINDOW_H_
