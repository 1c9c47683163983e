#include "app/keyboard_hook.h"

#include "app/thread_hook.h"

namespace {

LRESULT KeyboardHookProc(int code, WPARAM virtual_key, LPARAM key_data) {
  return RunThreadHook(
      CKeyboardHook::List(), code, virtual_key, key_data,
      [&](IKeyboardTarget* target) { target->OnKeyEvent(code, virtual_key, key_data); });
}

}  // namespace

CThreadInstanceList<IKeyboardTarget>& CKeyboardHook::List() {
  static CThreadInstanceList<IKeyboardTarget> list;
  return list;
}

bool CKeyboardHook::Install(IKeyboardTarget* target) {
  return InstallThreadHook(List(), WH_KEYBOARD, &KeyboardHookProc, target);
}

void CKeyboardHook::Remove(IKeyboardTarget* target) { RemoveThreadHook(List(), target); }

bool CKeyboardHook::IsInstalled(IKeyboardTarget* target) { return List().IsHeldBy(target); }
