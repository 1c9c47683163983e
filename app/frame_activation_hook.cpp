#include "app/frame_activation_hook.h"

#include <cstring>

#include "platform/win/hooks.h"
#include "platform/win/window.h"

namespace {

LRESULT CbtHookProc(int code, WPARAM wparam, LPARAM lparam) {
  CThreadInstanceList<IFrameActivationTarget>::Entry* entry =
      CFrameActivationHook::List().FindEntry();
  if (entry == nullptr) return 0;
  HHOOK hook = reinterpret_cast<HHOOK>(entry->handle);
  if (entry->instance != nullptr) entry->instance->OnCbtEvent(code, wparam, lparam);
  return CallNextHookEx(hook, code, wparam, lparam);
}

}  // namespace

CThreadInstanceList<IFrameActivationTarget>& CFrameActivationHook::List() {
  static auto* list = new CThreadInstanceList<IFrameActivationTarget>;
  return *list;
}

bool CFrameActivationHook::Install(IFrameActivationTarget* target) {
  if (target == nullptr) return false;
  CThreadInstanceList<IFrameActivationTarget>::Entry* entry = List().GetEntry();
  if (entry->handle != 0) return false;
  HHOOK hook = SetWindowsHookExA(WH_CBT, &CbtHookProc, nullptr, GetCurrentThreadId());
  if (hook == nullptr) {
    List().RemoveEntry();
    return false;
  }
  entry->instance = target;
  entry->handle = reinterpret_cast<uintptr_t>(hook);
  return true;
}

void CFrameActivationHook::Remove(IFrameActivationTarget* target) {
  uintptr_t hook = 0;
  if (List().Release(target, &hook) && hook != 0) {
    UnhookWindowsHookEx(reinterpret_cast<HHOOK>(hook));
  }
}

bool CFrameActivationHook::IsInstalled(IFrameActivationTarget* target) {
  return List().IsHeldBy(target);
}

bool CFrameActivationHook::IsFrameActivation(int code, WPARAM wparam) {
  if (code != HCBT_ACTIVATE) return false;
  char name[1024];
  if (GetClassNameA(reinterpret_cast<HWND>(wparam), name, sizeof name) <= 0) return false;
  return std::strcmp(name, "IEFrame") == 0;
}
