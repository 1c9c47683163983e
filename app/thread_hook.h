#ifndef SNAPVINE_APP_THREAD_HOOK_H_
#define SNAPVINE_APP_THREAD_HOOK_H_

// The shared part of the band's thread hooks (the frame-activation hook, the
// keyboard shortcuts' hook): at most one hook of a kind per user-interface
// thread, kept with its target in the calling thread's entry of that kind's
// CThreadInstanceList, and a hook procedure that reaches the target through
// the entry and always passes the call on.
//
// Threads: the user-interface thread that installs the hook; the procedure
// runs on it.

#include <cstdint>

#include "app/thread_instance_list.h"
#include "platform/win/hooks.h"

// Installs a hook of `kind` with `procedure` for the calling thread and
// keeps it for `target` (not owned). False, with nothing left behind, for a
// null target, when the thread's entry already holds a hook, or when no
// hook can be set.
template <class Target>
bool InstallThreadHook(CThreadInstanceList<Target>& list, int kind, HOOKPROC procedure,
                       Target* target) {
  if (target == nullptr) return false;
  typename CThreadInstanceList<Target>::Entry* entry = list.GetEntry();
  if (entry->handle != 0) return false;
  HHOOK hook = SetWindowsHookExA(kind, procedure, nullptr, GetCurrentThreadId());
  if (hook == nullptr) {
    list.RemoveEntry();
    return false;
  }
  entry->instance = target;
  entry->handle = reinterpret_cast<uintptr_t>(hook);
  return true;
}

// Unhooks and removes the thread's entry when `target` installed it.
template <class Target>
void RemoveThreadHook(CThreadInstanceList<Target>& list, Target* target) {
  uintptr_t hook = 0;
  if (list.Release(target, &hook) && hook != 0) {
    UnhookWindowsHookEx(reinterpret_cast<HHOOK>(hook));
  }
}

// The body of a hook procedure: `call(target)` for the thread's target, if
// any, then the rest of the chain, whose answer is returned.
template <class Target, class Call>
LRESULT RunThreadHook(CThreadInstanceList<Target>& list, int code, WPARAM wparam, LPARAM lparam,
                      Call call) {
  typename CThreadInstanceList<Target>::Entry* entry = list.FindEntry();
  if (entry == nullptr) return 0;
  HHOOK hook = reinterpret_cast<HHOOK>(entry->handle);
  if (entry->instance != nullptr) call(entry->instance);
  return CallNextHookEx(hook, code, wparam, lparam);
}

#endif  // SNAPVINE_APP_THREAD_HOOK_H_
