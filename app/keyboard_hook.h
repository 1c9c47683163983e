#ifndef SNAPVINE_APP_KEYBOARD_HOOK_H_
#define SNAPVINE_APP_KEYBOARD_HOOK_H_

// The keyboard shortcuts' hook: a WH_KEYBOARD hook of the band's
// user-interface thread, installed while the option "Keyboard" is on. Its
// procedure finds the band through the calling thread's entry in a
// process-wide CThreadInstanceList and always passes the call on, so every
// key still reaches the browser.
//
// One hook per thread: a second install (for any target) changes nothing.
//
// Threads: the user-interface thread that installs the hook; the target is
// called on it, when the thread retrieves a key message.

#include "app/thread_instance_list.h"
#include "platform/win/win_types.h"

class IKeyboardTarget {
 public:
  // Every WH_KEYBOARD call of the thread: `code`, the virtual key and the
  // key data (repeat count, scan code and the state bits).
  virtual void OnKeyEvent(int code, WPARAM virtual_key, LPARAM key_data) = 0;

 protected:
  ~IKeyboardTarget() = default;
};

class CKeyboardHook {
 public:
  // Installs the calling thread's hook for `target` (not owned; it must stay
  // until Remove). False, with nothing left behind, when the thread already
  // has one or no hook can be set.
  static bool Install(IKeyboardTarget* target);
  // Unhooks and removes the thread's entry when `target` installed it.
  static void Remove(IKeyboardTarget* target);
  static bool IsInstalled(IKeyboardTarget* target);

  // The process-wide list of keyboard hooks, one entry per thread.
  static CThreadInstanceList<IKeyboardTarget>& List();
};

#endif  // SNAPVINE_APP_KEYBOARD_HOOK_H_
