/*
 * Makes a hidden child window, attaches an object to it by subclassing, and passes the toolbar
 * messages that arrive there to a target object. CreateReflectionWindow makes the window first and
 * the object second, then stores the object's pointer in the window's user data, where FromWindow
 * finds it. OnMessage needs a target set through SetTarget before it acts on clicks and
 * drop-downs; without one, commands go on to reflection and drop-down requests get the default
 * answer.
 */
#include "toolband/tool_band_reflection_wnd.h"

#include <mutex>

#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "platform/win/reflection.h"
#include "platform/win/toolbar.h"
#include "platform/win/window.h"
#include "platform/win/window_text.h"
#include "toolband/module_instance.h"
#include "toolband/tool_band_ctrl.h"

namespace {

constexpr const char* kClassName = "ToolBandReflectionWindow";
constexpr const char* kWindowName = "VododuReflectionWindow";
constexpr int kControlId = 8;

// A plain window; the object subclasses it once it is made.
void RegisterReflectionClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSA window_class;
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.lpszClassName = kClassName;
    RegisterClassA(&window_class);
  });
}

// The whole wparam is compared, so a nonzero notification code in its high word fails as well: id
// 5 with code 0 is 5 and passes, id 5 with code 1 is 65541 and does not.
bool IsRoutedClick(WPARAM wparam) {
  return wparam >= 1 && wparam <= static_cast<WPARAM>(CToolBandCtrl::kLastRoutedId);
}

}  // namespace

CToolBandReflectionWnd* CToolBandReflectionWnd::CreateReflectionWindow(HWND parent) {
  RegisterReflectionClass();
  RECT client;
  if (!GetClientRect(parent, &client)) return nullptr;
  HWND window = CreateWindowExA(0, kClassName, kWindowName, WS_CHILD, 0, 0, client.right,
                                client.bottom, parent, reinterpret_cast<HMENU>(kControlId),
                                ToolBandModuleInstance(), nullptr);
  if (window == nullptr) return nullptr;
  // Made only once the window exists, so the early returns above have nothing to free.
  auto* reflection = new CToolBandReflectionWnd();
  reflection->SubclassWindow(window);
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(reflection));
  return reflection;
}

CToolBandReflectionWnd* CToolBandReflectionWnd::FromWindow(HWND window) {
  // User data of another class of window could hold anything, so the class is checked before the
  // cast.
  if (WindowClass(window) != kClassName) return nullptr;
  return reinterpret_cast<CToolBandReflectionWnd*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// WM_NCDESTROY leads to OnFinalMessage, which deletes this object, so callers must drop their
// pointer. The leading :: picks the system function; without it the method would call itself.
void CToolBandReflectionWnd::DestroyWindow() { ::DestroyWindow(hwnd()); }

LRESULT CToolBandReflectionWnd::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // Null without a target or without its window. The branches below test for that before
  // comparing, because a menu command carries a null lparam and would otherwise match.
  HWND toolbar = target_ != nullptr ? target_->hwnd() : nullptr;
  switch (message) {
    case WM_COMMAND:
      // Only the toolbar's own clicks: a command sent by any other window is
      // none of the toolbar's.
      if (toolbar != nullptr && reinterpret_cast<HWND>(lparam) == toolbar) {
        if (IsRoutedClick(wparam)) target_->OnCommandId(wparam);
        return 0;
      }
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header != nullptr && header->code == TBN_DROPDOWN) {
        if (toolbar == nullptr || header->hwndFrom != toolbar) return TBDDRET_DEFAULT;
        const auto* drop = reinterpret_cast<const NMTOOLBARA*>(lparam);
        RECT rect = drop->rcButton;
        LRESULT index =
            SendMessageA(toolbar, TB_COMMANDTOINDEX, static_cast<WPARAM>(drop->iItem), 0);
        SendMessageA(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&rect));
        // A RECT is two POINTs, hence the count of 2; the null destination turns toolbar
        // coordinates into screen coordinates.
        MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        target_->DropDownItem(drop->iItem, rect);
        return TBDDRET_DEFAULT;
      }
      break;
    }
    default:
      break;
  }
  // Every other notification goes back to the control that sent it (this
  // is how NM_CUSTOMDRAW reaches the toolbar).
  if (LRESULT answer = 0; ReflectNotification(hwnd(), message, wparam, lparam, &answer)) {
    return answer;
  }
  return DefaultHandling(message, wparam, lparam);
}
