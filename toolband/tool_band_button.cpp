/*
 * Carries a command's change notifications to the Win32 surface that shows the item. Handlers
 * choose by whether a menu is attached: the menu entry is edited in place, otherwise the toolbar
 * button is refreshed. AttachToMenu adds the entry under an id, and later edits find it again
 * through GetId, so the two must agree.
 */
#include "toolband/tool_band_button.h"

#include "platform/win/menu.h"
#include "platform/win/message_queue.h"
#include "platform/win/toolbar.h"
#include "toolband/tool_band_ctrl.h"

bool CToolBandButton::AttachToMenu(CToolBandCtrl* toolbar, HMENU menu, int position, int id) {
  CToolBandItem::AttachToMenu(toolbar, menu, position, id);
  const char* text = MenuEntryText();
  UINT_PTR entry = static_cast<UINT_PTR>(id);
  // A negative position appends; otherwise the entry goes before the one now there, so 0 puts it
  // first.
  BOOL added = position < 0 ? AppendMenuA(menu, MF_STRING, entry, text)
                            : InsertMenuA(menu, static_cast<UINT>(position),
                                          MF_BYPOSITION | MF_STRING, entry, text);
  if (added == FALSE) return false;
  EnableMenuItem(menu, static_cast<UINT>(id),
                 CommandEnabled() ? MF_ENABLED : MF_GRAYED | MF_DISABLED);
  return true;
}

void CToolBandButton::UpdateButton(bool state_only) {
  UpdateToolbarButton(state_only, BTNS_AUTOSIZE, CommandEnabled());
}

void CToolBandButton::OnEnabledChanged() {
  if (!in_menu()) {
    UpdateButton(true);
    return;
  }
  EnableMenuItem(menu(), static_cast<UINT>(GetId()), CommandEnabled() ? MF_ENABLED : MF_GRAYED);
}

void CToolBandButton::OnImageChanged() {
  if (!in_menu()) UpdateButton(false);
}

void CToolBandButton::OnCaptionChanged() {
  if (!in_menu()) {
    UpdateButton(false);
    return;
  }
  const char* caption = GetCaption();
  MENUITEMINFOA info;
  info.fMask = MIIM_STRING;
  // A null caption becomes empty text; the cast only satisfies the non-const field, as setting
  // doesn't write through it.
  info.dwTypeData = const_cast<char*>(caption != nullptr ? caption : "");
  SetMenuItemInfoA(menu(), static_cast<UINT>(GetId()), FALSE, &info);
}

void CToolBandButton::OnCheckedChanged() {
  if (!IsToggle() || toolbar() == nullptr) return;
  if (in_menu()) {
    bool checked = GetCommand() != nullptr && GetCommand()->IsChecked();
    CheckMenuItem(menu(), static_cast<UINT>(GetId()), checked ? MF_CHECKED : MF_UNCHECKED);
    return;
  }
  // A checked but disabled command sends FALSE here, though its menu entry would stay ticked.
  SendMessageA(toolbar()->hwnd(), TB_CHECKBUTTON, static_cast<WPARAM>(GetId()),
               MAKELPARAM(ShowsPressed() ? TRUE : FALSE, 0));
}
