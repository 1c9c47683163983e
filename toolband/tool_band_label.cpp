/*
 * Puts a static control over the toolbar item and keeps its text current. AttachToToolbar creates
 * the window first, because OnCaptionChanged does nothing until there is a handle.
 */
#include "toolband/tool_band_label.h"

#include "platform/win/device_context.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/reflection.h"
#include "platform/win/static_control.h"
#include "platform/win/window.h"

LRESULT CToolBandLabelCtrl::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == OCM_CTLCOLORSTATIC) {
    SetBkMode(reinterpret_cast<HDC>(wparam), TRANSPARENT);
    // The brush returned here paints the control's background, so a null one leaves the toolbar's
    // pixels in place; a stock object needs no deletion.
    return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
  }
  return DefaultHandling(message, wparam, lparam);
}

bool CToolBandLabel::AttachToToolbar(CToolBandCtrl* toolbar, int id) {
  CToolBandItem::AttachToToolbar(toolbar, id);
  int top = LabelOffset();
  if (!CreateControl(0, WC_STATICA, WS_CHILD | WS_VISIBLE, 4, top, GetWidth() - 6, top + 12)) {
    return false;
  }
  OnCaptionChanged();
  HideIfHidden();
  return true;
}

void CToolBandLabel::Move(int x, int width) {
  // An item at x 100 that is 80 wide gets a text window from 104 to 178.
  int top = LabelOffset();
  if (control_.hwnd() != nullptr)
    MoveWindow(control_.hwnd(), x + 4, top, width - 6, top + 12, TRUE);
}

void CToolBandLabel::OnCaptionChanged() {
  if (control_.hwnd() == nullptr) return;
  const char* caption = GetCommand() != nullptr ? GetCommand()->GetCaption() : nullptr;
  if (caption == nullptr) caption = own_caption().c_str();
  SetWindowTextA(control_.hwnd(), caption);
}
