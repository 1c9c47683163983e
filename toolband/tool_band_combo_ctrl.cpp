/*
 * Translates the messages of a combo box and its edit child into calls on the owning item.
 * Notifications that Windows sends to a parent come back here as OCM_ messages, and the edit's own
 * pass through the combo box to the edit's handler. Opening the list remembers what was shown and
 * sets `pending_`; a commit clears it, and closing while it is still set counts as a dismissal.
 * Enter is handled in two places, since the focus is in the edit child of an editable box but in
 * the combo box of a fixed list. `updating_` separates the program's text changes from the user's.
 */
#include "toolband/tool_band_combo_ctrl.h"

#include <algorithm>
#include <string>

#include "platform/win/combo_box.h"
#include "platform/win/device_context.h"
#include "platform/win/edit.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/key_state.h"
#include "platform/win/message_queue.h"
#include "platform/win/reflection.h"
#include "platform/win/system_metrics.h"
#include "platform/win/text_drawing.h"
#include "platform/win/window.h"
#include "platform/win/window_text.h"
#include "toolband/module_instance.h"
#include "toolband/tool_band_combo_box.h"

namespace {

// Returns a copy, which stays valid when the command later rebuilds the list.
std::string EntryTextOf(HWND combo, int index) {
  return ControlEntryText(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, static_cast<WPARAM>(index));
}

struct Selection {
  DWORD start = 0;
  DWORD end = 0;
};

Selection SelectionOf(HWND edit) {
  Selection selection;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selection.start),
               reinterpret_cast<LPARAM>(&selection.end));
  return selection;
}

// EM_SETSEL alone does not scroll the edit, so the caret is brought into view separately.
void Select(HWND edit, Selection selection) {
  SendMessageA(edit, EM_SETSEL, selection.start, static_cast<LPARAM>(selection.end));
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
}

}  // namespace

// The edit is a child window and dies with the combo box, so its subclass is taken off first.
CToolBandComboCtrl::~CToolBandComboCtrl() {
  edit_.UnsubclassWindow();
  DestroySubclassedWindow();
}

bool CToolBandComboCtrl::Create(DWORD style, int x, int y, int width, int height, HWND parent,
                                int id) {
  // The sizes are held at 0 or more because a caller subtracts its gaps: a placeholder 3 wide
  // would ask for -1.
  HWND combo = CreateWindowExA(
      0, WC_COMBOBOXA, "", style, x, y, std::max(0, width), std::max(0, height), parent,
      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), ToolBandModuleInstance(), nullptr);
  if (combo == nullptr) return false;
  SubclassWindow(combo);
  // CBS_DROPDOWNLIST is 3 and CBS_DROPDOWN is 2, so the whole value must match; a test for any
  // common bit would call an editable box fixed.
  fixed_list_ = (style & CBS_DROPDOWNLIST) == CBS_DROPDOWNLIST;
  edit_offset_ = fixed_list_ ? 0 : 1;
  if (!fixed_list_) {
    COMBOBOXINFO info;
    if (GetComboBoxInfo(combo, &info) && info.hwndItem != combo && info.hwndItem != nullptr) {
      // Subclassed at once rather than at its first WM_CTLCOLOREDIT, which
      // only painting sends: its keys must reach it from the start.
      edit_.SubclassWindow(info.hwndItem);
      SendMessageA(info.hwndItem, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    }
  }
  return true;
}

bool CToolBandComboCtrl::list_open() const {
  return SendMessageA(hwnd(), CB_GETDROPPEDSTATE, 0, 0) != FALSE;
}

std::string CToolBandComboCtrl::EntryText(int index) const { return EntryTextOf(hwnd(), index); }

// A fixed list has no subclassed edit and gives "", which FillList relies on to leave its text
// alone.
std::string CToolBandComboCtrl::EditText() const {
  HWND edit = edit_.hwnd();
  return edit != nullptr ? WindowText(edit) : "";
}

void CToolBandComboCtrl::SetEditText(const std::string& text) {
  // The combo box hands the text to its edit, whose EN_CHANGE arrives before the call returns and
  // so still finds `updating_` set.
  Update([&] { SetWindowTextA(hwnd(), text.c_str()); });
}

void CToolBandComboCtrl::CommitSelection(bool keep_focus) {
  auto selected = static_cast<int>(SendMessageA(hwnd(), CB_GETCURSEL, 0, 0));
  // With no entry selected the index is negative and nothing is entered.
  if (selected >= 0) item_->OnEnterText(EntryTextOf(hwnd(), selected), keep_focus);
}

// A choice arrives as CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, a dismissal with CBN_SELENDCANCEL
// in the middle. `pending_` carries the outcome from one to the next.
void CToolBandComboCtrl::OnNotification(WORD code) {
  switch (code) {
    case CBN_DROPDOWN:
      // Refilling comes before remembering: it resets the list, and the remembered index must
      // belong to the new entries.
      item_->OnDropDownFill();
      if (fixed_list_) {
        remembered_selection_ = static_cast<int>(SendMessageA(hwnd(), CB_GETCURSEL, 0, 0));
      } else {
        remembered_text_ = EditText();
      }
      pending_ = true;
      break;
    case CBN_CLOSEUP:
      if (fixed_list_ && pending_) {
        // Moving through the list has already changed the selection of a fixed list; this undoes
        // it. A remembered -1 leaves nothing selected.
        Update([&] {
          SendMessageA(hwnd(), CB_SETCURSEL, static_cast<WPARAM>(remembered_selection_), 0);
        });
      }
      if (pending_) {
        pending_ = false;  // the list is closed: nothing is pending any more
        item_->OnFocusLost();
      }
      break;
    case CBN_SELENDOK:
      // Cleared before the commit, so the CBN_CLOSEUP of the same choice neither restores the old
      // selection nor reports the focus lost a second time.
      pending_ = false;
      CommitSelection(false);
      break;
    // `pending_` stays set, so the CBN_CLOSEUP of a dismissal still does its part.
    case CBN_SELENDCANCEL:
      // The text from before the list opened is back, as the user's: the
      // caption follows it again.
      if (!fixed_list_ && pending_) SetWindowTextA(hwnd(), remembered_text_.c_str());
      break;
    default:  // CBN_SELCHANGE, CBN_EDITCHANGE and the others: nothing
      break;
  }
}

// Clearing `pending_` first makes the closing that follows count as a choice, not a dismissal.
void CToolBandComboCtrl::OnKeyEnter() {
  pending_ = false;
  // An open list closes on Enter with CBN_SELENDOK, which commits the
  // choice; committing here as well would run the command twice.
  if (!list_open()) CommitSelection(false);
}

LRESULT CToolBandComboCtrl::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case OCM_COMMAND:
      OnNotification(HIWORD(wparam));
      return 0;
    case OCM_DRAWITEM:
      DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case OCM_MEASUREITEM:
      // Answers without changing the proposed height; the item sets the heights with
      // CB_SETITEMHEIGHT.
      return TRUE;
    case OCM_COMPAREITEM:
      return 0;
    case WM_COMMAND:
      // The edit child's notifications go back to it (its EN_CHANGE is the
      // user's typing), and on to the combo box, which follows its edit.
      if (edit_.hwnd() != nullptr && reinterpret_cast<HWND>(lparam) == edit_.hwnd()) {
        ReflectNotification(hwnd(), message, wparam, lparam, nullptr);
      }
      break;
    case WM_KEYDOWN:
      if (wparam == VK_RETURN) {
        OnKeyEnter();
      } else if (wparam == VK_DOWN && !list_open()) {
        SendMessageA(hwnd(), CB_SHOWDROPDOWN, TRUE, 0);
        // The key is used up by opening the list; passed on, it could also move the selection.
        return 0;
      }
      break;
    case WM_SETFOCUS: {
      // Default handling goes first and moves the focus on to the edit child of an editable box,
      // so the edit's report precedes this one.
      LRESULT result = DefaultHandling(message, wparam, lparam);
      item_->OnFocusGained();
      return result;
    }
    case WM_SIZE: {
      // The combo box lays out its edit child itself on a resize, so the edit's own place is set
      // afterwards.
      LRESULT result = DefaultHandling(message, wparam, lparam);
      PlaceEdit();
      return result;
    }
    case WM_DESTROY:
      // A parent gets WM_DESTROY before its children are destroyed, so the edit window still
      // exists here.
      edit_.UnsubclassWindow();
      break;
    default:
      break;
  }
  return DefaultHandling(message, wparam, lparam);
}

// The edit's first position is shifted once, remembered and used for later resizes. An edit at top
// 3 goes to 4 and stays at 4; shifting the current position each time would move it down with
// every resize.
void CToolBandComboCtrl::PlaceEdit() {
  HWND edit = edit_.hwnd();
  if (edit == nullptr) return;
  if (!edit_rect_known_) {
    RECT rect;
    GetWindowRect(edit, &rect);
    // A RECT is passed as its two corner points, turning screen coordinates into the combo box's
    // own.
    MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&rect), 2);
    rect.top += edit_offset_;
    rect.bottom += edit_offset_;
    edit_rect_ = rect;
    edit_rect_known_ = true;
  }
  MoveWindow(edit, edit_rect_.left, edit_rect_.top, edit_rect_.right - edit_rect_.left,
             edit_rect_.bottom - edit_rect_.top, TRUE);
}

void CToolBandComboCtrl::AdjustDropWidth() {
  HWND combo = hwnd();
  HDC context = GetDC(combo);
  auto font = reinterpret_cast<HFONT>(SendMessageA(combo, WM_GETFONT, 0, 0));
  // A fresh device context has the system font, so without this the widths would be measured in
  // the wrong one.
  HGDIOBJ previous = font != nullptr ? SelectObject(context, font) : nullptr;
  LONG widest = 0;
  LONG heights = 0;
  auto count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::string text = EntryTextOf(combo, i);
    SIZE extent;
    if (GetTextExtentPoint32A(context, text.c_str(), static_cast<int>(text.size()), &extent)) {
      widest = std::max(widest, extent.cx);
      heights += extent.cy;
    }
  }
  if (previous != nullptr) SelectObject(context, previous);
  ReleaseDC(combo, context);
  // Room for the scroll bar and both edges is added even when the list does not scroll.
  int width = widest + GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXEDGE);
  SendMessageA(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
  RECT client;
  RECT window;
  GetClientRect(combo, &client);
  GetWindowRect(combo, &window);
  // The height covers field and list together. Three entries 13 high give a list of 43, while
  // twenty would need 264 and are held at 256.
  SetWindowPos(combo, nullptr, 0, 0, window.right - window.left,
               client.bottom + std::min<LONG>(heights + 4, 256),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CToolBandComboCtrl::DrawItem(const DRAWITEMSTRUCT* draw) {
  if (draw == nullptr) return;
  HDC context = draw->hDC;
  bool selected = (draw->itemState & ODS_SELECTED) != 0;
  int background = selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
  // Painted before the index is checked, so the field of a combo box without a selection, whose
  // item is -1, still gets its background.
  FillRect(context, &draw->rcItem, GetSysColorBrush(background));
  SetTextColor(context, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  SetBkColor(context, GetSysColor(background));
  SetBkMode(context, TRANSPARENT);
  auto count = static_cast<int>(SendMessageA(hwnd(), CB_GETCOUNT, 0, 0));
  auto index = static_cast<int>(draw->itemID);
  if (index < 0 || index >= count) return;
  std::string text = EntryTextOf(hwnd(), index);
  RECT rect = draw->rcItem;
  // The field is drawn with the same vertical offset as the edit child; only entries in the list
  // are indented.
  if ((draw->itemState & ODS_COMBOBOXEDIT) != 0) {
    rect.top += edit_offset_;
    rect.bottom += edit_offset_;
  } else {
    rect.left += 2;
  }
  auto font = reinterpret_cast<HFONT>(SendMessageA(hwnd(), WM_GETFONT, 0, 0));
  HGDIOBJ previous = font != nullptr ? SelectObject(context, font) : nullptr;
  DrawTextA(context, text.c_str(), -1, &rect, DT_SINGLELINE | DT_VCENTER);
  if (previous != nullptr) SelectObject(context, previous);
}

// Typing "Dogs" leaves the caret at 4 to 4, so the typed text is entered. Moving to "Cats" in the
// open list selects 0 to 4, so the list's entry is entered. With a closed list the text counts
// whatever is selected.
void CToolBandComboEdit::OnEnterKey() {
  // Must precede the closing below, which would otherwise count as a dismissal and bring back the
  // remembered text.
  combo_->pending_ = false;
  HWND edit = hwnd();
  // Taken before closing and entering, both of which can change the edit's text and caret.
  Selection selection = SelectionOf(edit);
  bool open = combo_->list_open();
  auto start = static_cast<int>(selection.start);
  // Moving through the open list selects the whole text from its start:
  // Enter then takes the entry chosen in the list.
  bool choosing_in_list = open && (start < 0 || (start == 0 && selection.end >= 1));
  HWND combo = combo_->hwnd();
  std::string text;
  bool commit = true;
  if (choosing_in_list) {
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    auto selected = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
    // An open list without a selected entry closes and enters nothing.
    commit = selected >= 0;
    if (commit) text = EntryTextOf(combo, selected);
  } else {
    if (open) SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    text = combo_->EditText();
  }
  if (commit) combo_->item_->OnEnterText(text, true);
  // Entering the text runs the command, after which the window may be gone.
  if (IsWindow(edit)) Select(edit, selection);
}

LRESULT CToolBandComboEdit::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_KEYDOWN:
      if (wparam == VK_RETURN) {
        OnEnterKey();
        break;  // and the default handling
      }
      if (wparam == VK_DOWN && !combo_->list_open()) {
        SendMessageA(combo_->hwnd(), CB_SHOWDROPDOWN, TRUE, 0);
        return 0;
      }
      break;
    case WM_SETFOCUS: {
      LRESULT result = DefaultHandling(message, wparam, lparam);
      combo_->item_->OnFocusGained();
      return result;
    }
    case OCM_COMMAND:
      // EN_CHANGE comes for every change of the text; those made inside Update are the program's
      // own and are dropped.
      if (HIWORD(wparam) == EN_CHANGE && !combo_->updating()) combo_->item_->OnTextEdited();
      return 0;
    default:
      break;
  }
  return DefaultHandling(message, wparam, lparam);
}
