#ifndef SNAPVINE_TOOLBAND_WINDOW_SUBCLASS_H_
#define SNAPVINE_TOOLBAND_WINDOW_SUBCLASS_H_

// An object that handles the messages of a window made by someone else (a
// control of the platform, the band site's window) before the window's own
// procedure does: the subclass chain of platform/win/window.h, with the
// object found by its window. Several objects may subclass one window; the
// one that subclassed it last sees a message first, and DefaultHandling
// passes the message on down the chain. The chain is one link of the
// window's procedures: when someone else subclasses the window over it,
// objects that come later join the chain under that subclass.
//
// Ownership: the object does not own its window. It stops subclassing when
// it is deleted or unsubclasses, and by itself after the window's last
// message (WM_NCDESTROY), when OnFinalMessage runs; an object may delete
// itself there.
//
// Threads: a window is subclassed, unsubclassed and handled on its own
// thread; the table of subclassed windows may be reached from any thread.

#include "platform/win/win_types.h"

class CWindowSubclass {
 public:
  CWindowSubclass() = default;
  virtual ~CWindowSubclass();
  CWindowSubclass(const CWindowSubclass&) = delete;
  CWindowSubclass& operator=(const CWindowSubclass&) = delete;

  // False when `window` is no window or this object subclasses one already.
  bool SubclassWindow(HWND window);
  // Leaves the chain; the window's procedure is given back when nobody
  // subclassed it since.
  void UnsubclassWindow();
  // Unsubclasses, then destroys the window when it still exists: for owners
  // that go before their control windows, so that no message of the
  // destruction reaches them half deleted.
  void DestroySubclassedWindow();

  // Null while the object subclasses no window.
  HWND hwnd() const { return hwnd_; }

 protected:
  // Answers a message of the window; this default passes it on.
  virtual LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  // Passes the message to the rest of the chain, down to the window's own
  // procedure, and answers what it answered.
  LRESULT DefaultHandling(UINT message, WPARAM wparam, LPARAM lparam);
  // The window's WM_NCDESTROY went through; the object no longer subclasses
  // it.
  virtual void OnFinalMessage() {}

 private:
  static LRESULT Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static void FinishWindow(HWND window);

  HWND hwnd_ = nullptr;
};

#endif  // SNAPVINE_TOOLBAND_WINDOW_SUBCLASS_H_
