/*
 * Runs a read-only edit control whose text follows the command's caption. The control's focus
 * message travels from the subclass to OnFocusGained and on to the toolbar, so the item must be
 * attached by then.
 */
#include "toolband/tool_band_read_only.h"

#include "platform/win/caret.h"
#include "platform/win/edit.h"
#include "platform/win/window.h"
#include "toolband/tool_band_ctrl.h"

LRESULT CToolBandReadOnlyCtrl::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETFOCUS: {
      // Default handling runs first, so the edit control has processed the focus before the
      // toolbar hears of it.
      LRESULT result = DefaultHandling(message, wparam, lparam);
      item_->OnFocusGained();
      return result;
    }
    case WM_SETCURSOR:
      DestroyCaret();  // the field never shows a caret
      break;
    default:
      break;
  }
  return DefaultHandling(message, wparam, lparam);
}

bool CToolBandReadOnly::AttachToToolbar(CToolBandCtrl* toolbar, int id) {
  CToolBandItem::AttachToToolbar(toolbar, id);
  if (!CreateEditField(kReadOnlyStyle)) return false;
  OnCaptionChanged();
  HideIfHidden();
  return true;
}

bool CToolBandReadOnly::HasFocus() {
  return control_.hwnd() != nullptr && GetFocus() == control_.hwnd();
}

void CToolBandReadOnly::OnCaptionChanged() {
  if (control_.hwnd() != nullptr) SetWindowTextA(control_.hwnd(), CommandCaption().c_str());
}

void CToolBandReadOnly::OnFocusGained() { toolbar()->NotifyFocusChange(true); }
