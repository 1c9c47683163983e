/*
 * Makes a control window inside the toolbar, has the derived item's control() object subclass it,
 * and keeps its place and visibility in step with the item. The item needs its toolbar and id
 * before CreateControl, which passes both to the window.
 */
#include "toolband/tool_band_windowed_item.h"

#include <algorithm>

#include "platform/win/edit.h"
#include "platform/win/message_queue.h"
#include "platform/win/window.h"
#include "platform/win/window_text.h"
#include "toolband/module_instance.h"
#include "toolband/tool_band_ctrl.h"

void CToolBandWindowedItem::SetFlags(DWORD flags) {
  CToolBandItem::SetFlags(flags);
  HWND window = control().hwnd();
  // Before the item has an id only the flags are stored; HideIfHidden applies them to a control
  // made later.
  if (GetId() != 0 && window != nullptr) ShowWindow(window, IsHidden() ? SW_HIDE : SW_SHOW);
}

bool CToolBandWindowedItem::CreateControl(DWORD ex_style, const char* class_name, DWORD style,
                                          int x, int y, int width, int height) {
  // A width below 4 would make CreateEditField's width - 4 negative, so sizes are held at 0 or
  // more.
  HWND window = CreateWindowExA(ex_style, class_name, "", style, x, y, std::max(0, width),
                                std::max(0, height), toolbar()->hwnd(),
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(GetId())),
                                ToolBandModuleInstance(), nullptr);
  if (window == nullptr) return false;
  control().SubclassWindow(window);
  SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(toolbar()->GetFont()), TRUE);
  return true;
}

bool CToolBandWindowedItem::CreateEditField(DWORD style) {
  return CreateControl(WS_EX_CLIENTEDGE, WC_EDITA, style, 2, y_offset(), GetWidth() - 4,
                       GetHeight());
}

void CToolBandWindowedItem::HideIfHidden() {
  if (IsHidden()) ShowWindow(control().hwnd(), SW_HIDE);
}

void CToolBandWindowedItem::MoveEditField(int x, int width) {
  HWND window = control().hwnd();
  if (window == nullptr) return;
  SetWindowPos(window, nullptr, x + 2, y_offset(), width - 4, GetHeight(),
               SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
  // In the edit's own client coordinates: for width 100 and height 22 the window is 96 wide and
  // the text area ends at 89 and 21.
  RECT formatting{0, 1, width - 11, GetHeight() - 1};
  SendMessageA(window, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&formatting));
}

std::string CToolBandWindowedItem::ControlText() const { return WindowText(control().hwnd()); }

std::string CToolBandWindowedItem::CommandCaption() {
  const char* caption = GetCommand() != nullptr ? GetCommand()->GetCaption() : nullptr;
  return caption != nullptr ? caption : "";
}
