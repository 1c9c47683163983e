#include "toolband/tool_band_edit.h"

#include "platform/win/edit.h"
#include "platform/win/key_state.h"
#include "platform/win/reflection.h"
#include "platform/win/window.h"
#include "toolband/tool_band_ctrl.h"

LRESULT CToolBandEditCtrl::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_KEYDOWN:
      if (wparam == VK_RETURN) {
        item_->OnEnter();
        return 0;  // the key goes no further
      }
      break;
    case WM_SETFOCUS: {
      LRESULT result = DefaultHandling(message, wparam, lparam);
      item_->OnFocusGained();
      return result;
    }
    case OCM_COMMAND:
      if (HIWORD(wparam) == EN_CHANGE) {
        item_->OnTextEdited();
        return 0;
      }
      break;
    default:
      break;
  }
  return DefaultHandling(message, wparam, lparam);
}

bool CToolBandEdit::AttachToToolbar(CToolBandCtrl* toolbar, int id) {
  CToolBandItem::AttachToToolbar(toolbar, id);
  if (!CreateEditField(kEditStyle)) return false;
  OnCaptionChanged();
  OnEnabledChanged();
  HideIfHidden();
  return true;
}

bool CToolBandEdit::SetFocus() {
  if (control_.hwnd() == nullptr) return false;
  ::SetFocus(control_.hwnd());
  return true;
}

bool CToolBandEdit::HasFocus() {
  return control_.hwnd() != nullptr && GetFocus() == control_.hwnd();
}

void CToolBandEdit::OnEnabledChanged() {
  if (control_.hwnd() != nullptr) EnableWindow(control_.hwnd(), CommandEnabled() ? TRUE : FALSE);
}

void CToolBandEdit::OnCaptionChanged() {
  if (control_.hwnd() == nullptr) return;
  std::string caption = CommandCaption();
  if (ControlText() != caption) SetWindowTextA(control_.hwnd(), caption.c_str());
}

void CToolBandEdit::OnEnter() {
  if (GetCommand() != nullptr) GetCommand()->EnterText(ControlText().c_str());
}

void CToolBandEdit::OnFocusGained() { toolbar()->NotifyFocusChange(true); }

void CToolBandEdit::OnTextEdited() {
  if (GetCommand() == nullptr) return;
  std::string text = ControlText();
  if (text != CommandCaption()) GetCommand()->SetCaptionSilently(text.c_str());
}
