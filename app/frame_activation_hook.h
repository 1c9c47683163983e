#ifndef SNAPVINE_APP_FRAME_ACTIVATION_HOOK_H_
#define SNAPVINE_APP_FRAME_ACTIVATION_HOOK_H_

// The frame-activation hook: a WH_CBT hook of the band's user-interface
// thread, through which the band learns that a browser frame window is being
// activated (the user came back from another browser window, which may have
// added or removed galleries). Its procedure finds the band through the
// calling thread's entry in a process-wide CThreadInstanceList and always
// passes the call on, so activation is never prevented.
//
// One hook per thread: a second target on the same thread is refused, so a
// hook never outlives the target it calls.
//
// Threads: the user-interface thread that installs the hook; the target is
// called on it.

#include "app/thread_instance_list.h"
#include "platform/win/win_types.h"

class IFrameActivationTarget {
 public:
  // Every WH_CBT call of the thread (`code` HCBT_*).
  virtual void OnCbtEvent(int code, WPARAM wparam, LPARAM lparam) = 0;

 protected:
  ~IFrameActivationTarget() = default;
};

class CFrameActivationHook {
 public:
  // Installs the calling thread's hook for `target` (not owned; it must stay
  // until Remove). False, with nothing left behind, when the thread already
  // has one (for any target) or no hook can be set.
  static bool Install(IFrameActivationTarget* target);
  // Unhooks and removes the thread's entry when `target` installed it.
  static void Remove(IFrameActivationTarget* target);
  static bool IsInstalled(IFrameActivationTarget* target);

  // Whether a WH_CBT call is the activation of a browser frame window: code
  // HCBT_ACTIVATE for a window whose class is exactly "IEFrame".
  static bool IsFrameActivation(int code, WPARAM wparam);

  // The process-wide list of frame-activation hooks, one entry per thread.
  static CThreadInstanceList<IFrameActivationTarget>& List();
};

#endif  // SNAPVINE_APP_FRAME_ACTIVATION_HOOK_H_
