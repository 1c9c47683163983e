#include "app/frame_activation_hook.h"

#include "app/thread_hook.h"
#include "platform/win/hooks.h"
#include "platform/win/window.h"
#include "platform/win/window_text.h"

namespace {

LRESULT CbtHookProc(int code, WPARAM wparam, LPARAM lparam) {
  return RunThreadHook(
      CFrameActivationHook::List(), code, wparam, lparam,
      [&](IFrameActivationTarget* target) { target->OnCbtEvent(code, wparam, lparam); });
}

}  // namespace

CThreadInstanceList<IFrameActivationTarget>& CFrameActivationHook::List() {
  // An object, not a pointer to one: it goes with the band library when
  // that is unloaded.
  static CThreadInstanceList<IFrameActivationTarget> list;
  return list;
}

bool CFrameActivationHook::Install(IFrameActivationTarget* target) {
  return InstallThreadHook(List(), WH_CBT, &CbtHookProc, target);
}

void CFrameActivationHook::Remove(IFrameActivationTarget* target) {
  RemoveThreadHook(List(), target);
}

bool CFrameActivationHook::IsInstalled(IFrameActivationTarget* target) {
  return List().IsHeldBy(target);
}

bool CFrameActivationHook::IsFrameActivation(int code, WPARAM wparam) {
  if (code != HCBT_ACTIVATE) return false;
  return WindowClass(reinterpret_cast<HWND>(wparam)) == "IEFrame";
}
