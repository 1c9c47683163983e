/*
 * Connects a toolbar command to a native combo box in both directions. Changes of the command's
 * entries, selection, caption and enabled state are written into the control, while the control's
 * reports of focus, opening, typing and entering go to the command and the toolbar. The command
 * holds the real state and the list is a copy brought up to date by comparison. Writes that could
 * look like typing run inside the control's Update, which keeps them from coming back as edits.
 * Until attaching has created the window, the handlers for command changes do nothing.
 */
#include "toolband/tool_band_combo_box.h"

#include "platform/win/combo_box.h"
#include "platform/win/edit.h"
#include "platform/win/message_queue.h"
#include "platform/win/window.h"
#include "toolband/tool_band_ctrl.h"

namespace {

// The dropped list's height below the field.
constexpr int kListHeight = 259;
// CBS_HASSTRINGS makes the owner-drawn control keep the entry texts itself, so they can be read
// back for comparing, measuring and drawing.
constexpr DWORD kComboStyle =
    WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_AUTOHSCROLL;

}  // namespace

// The list kind is decided here once, from the item's flags; a flag changed after this does not
// alter the window.
bool CToolBandComboBox::AttachToToolbar(CToolBandCtrl* toolbar, int id) {
  CToolBandItem::AttachToToolbar(toolbar, id);
  bool fixed = (GetFlags() & kToolBandFixedList) != 0;
  DWORD style = kComboStyle | (fixed ? CBS_DROPDOWNLIST : CBS_DROPDOWN);
  // A combo box's height includes its dropped list, hence the added kListHeight. The control sits
  // 2 pixels inside the placeholder on both sides: a width of 100 gives a control 96 wide.
  if (!control_.Create(style, 2, y_offset(), GetWidth() - 4, GetHeight() + kListHeight,
                       toolbar->hwnd(), id)) {
    return false;
  }
  HWND combo = control_.hwnd();
  SendMessageA(combo, WM_SETFONT, reinterpret_cast<WPARAM>(toolbar->GetFont()), TRUE);
  // Index -1 addresses the field itself, not an entry of the list.
  SendMessageA(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 16);
  if (editable()) control_.SetEditText(CommandCaption());
  OnItemsChanged();
  OnEnabledChanged();
  HideIfHidden();
  return true;
}

void CToolBandComboBox::Move(int x, int width) {
  HWND combo = control_.hwnd();
  if (combo == nullptr) return;
  // Emptying and refilling the edit below sends EN_CHANGE twice. Inside Update neither counts as
  // typing, so the command's caption is not overwritten with "".
  control_.Update([&] {
    HWND edit = control_.edit_window();
    // Resizing selects the edit's text; what the user had stays as it was.
    DWORD start = 0;
    DWORD end = 0;
    std::string text;
    if (edit != nullptr) {
      // Read before the text is emptied, which would reset the selection to 0.
      SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
      text = control_.EditText();
      SetWindowTextA(edit, "");
    }
    SetWindowPos(combo, nullptr, x + 2, y_offset(), width - 4, GetHeight() + kListHeight,
                 SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    if (edit != nullptr) {
      SetWindowTextA(edit, text.c_str());
      SendMessageA(edit, EM_SETSEL, start, static_cast<LPARAM>(end));
      SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    }
  });
}

bool CToolBandComboBox::SetFocus() {
  if (control_.hwnd() == nullptr) return false;
  ::SetFocus(control_.hwnd());
  return true;
}

bool CToolBandComboBox::HasFocus() {
  HWND focus = GetFocus();
  if (focus == nullptr) return false;
  // In an editable combo box the keyboard focus sits in the edit child, so the combo box's own
  // handle is not enough.
  return focus == control_.hwnd() || (editable() && focus == control_.edit_window());
}

void CToolBandComboBox::OnEnabledChanged() {
  if (control_.hwnd() != nullptr) EnableWindow(control_.hwnd(), CommandEnabled() ? TRUE : FALSE);
}

void CToolBandComboBox::OnCaptionChanged() {
  if (control_.hwnd() == nullptr || !editable()) return;
  std::string caption = CommandCaption();
  // Equal text is left alone, since setting it again would move the user's caret.
  if (control_.EditText() != caption) control_.SetEditText(caption);
}

// The command must not be null; both callers check it. With `only_when_changed`, a list of 2
// against 3 entries is rebuilt at once, while equal counts are compared text by text up to the
// first difference.
void CToolBandComboBox::FillList(bool only_when_changed) {
  HWND combo = control_.hwnd();
  const std::vector<std::string>& entries = GetCommand()->GetItems().entries;
  if (only_when_changed) {
    bool same = static_cast<size_t>(SendMessageA(combo, CB_GETCOUNT, 0, 0)) == entries.size();
    for (size_t i = 0; same && i < entries.size(); ++i) {
      same = control_.EntryText(static_cast<int>(i)) == entries[i];
    }
    if (same) return;
  }
  control_.Update([&] {
    // Emptying the list empties the edit too; the text shown (the caption,
    // or what the user is typing) stays.
    std::string text = control_.EditText();
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (const std::string& entry : entries) {
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    }
    if (editable() && !text.empty()) control_.SetEditText(text);
  });
}

void CToolBandComboBox::OnItemsChanged() {
  HWND combo = control_.hwnd();
  if (combo == nullptr || GetCommand() == nullptr) return;
  FillList(true);
  int selected = GetCommand()->GetItems().selected;
  // A rebuild leaves nothing selected, so a selected entry is set again here. With no selection on
  // either side both values are -1 and nothing is sent.
  if (SendMessageA(combo, CB_GETCURSEL, 0, 0) != selected) {
    control_.Update([&] { SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0); });
  }
}

void CToolBandComboBox::OnFocusGained() { toolbar()->NotifyFocusChange(true); }

void CToolBandComboBox::OnFocusLost() { toolbar()->NotifyFocusChange(false); }

void CToolBandComboBox::OnDropDownFill() {
  HWND combo = control_.hwnd();
  if (GetCommand() == nullptr) return;
  // The command goes first because it may change its entries; the list is then rebuilt from the
  // result and measured last.
  GetCommand()->DropDown();
  FillList(false);
  SendMessageA(combo, CB_SETITEMHEIGHT, 0, 13);
  int selected = GetCommand()->GetItems().selected;
  // An editable list opens with no entry selected, so the first Down lands on entry 0; its text
  // comes from the caption instead.
  if (!editable() && selected >= 0) {
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  }
  if (editable()) control_.SetEditText(CommandCaption());
  control_.AdjustDropWidth();
}

void CToolBandComboBox::OnEnterText(const std::string& text, bool keep_focus) {
  if (GetCommand() == nullptr) return;
  GetCommand()->EnterText(text.c_str());
  if (!keep_focus) toolbar()->NotifyFocusChange(false);
}

void CToolBandComboBox::OnTextEdited() {
  if (GetCommand() == nullptr) return;
  std::string text = control_.EditText();
  // The silent setter tells no listener, so the edit is not rewritten while the user types in it.
  if (text != CommandCaption()) GetCommand()->SetCaptionSilently(text.c_str());
}
