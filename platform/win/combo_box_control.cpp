#include "platform/win/combo_box_control.h"

#include <algorithm>
#include <cstring>

#include "platform/win/edit.h"
#include "platform/win/key_state.h"
#include "platform/win/message_queue.h"
#include "platform/win/owner_draw.h"
#include "platform/win/window_text.h"

namespace {

constexpr int kEdge = 3;
constexpr int kButtonWidth = 17;

int CopyOut(const std::string& text, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  size_t count = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

}  // namespace

ComboBoxControl::ComboBoxControl(HWND window, const CREATESTRUCTA& create)
    : ControlWindow(window), editable_((create.style & CBS_DROPDOWNLIST) != CBS_DROPDOWNLIST) {}

bool ComboBoxControl::owner_drawn() const {
  return (style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
}

bool ComboBoxControl::has_strings() const {
  return !owner_drawn() || (style() & CBS_HASSTRINGS) != 0;
}

int ComboBoxControl::ClosedHeight() const { return field_height_ + 2 * kEdge; }

RECT ComboBoxControl::FieldRect() const {
  RECT client;
  GetClientRect(hwnd(), &client);
  return RECT{kEdge, kEdge, std::max<LONG>(kEdge, client.right - kEdge - kButtonWidth),
              kEdge + field_height_};
}

RECT ComboBoxControl::ButtonRect() const {
  RECT client;
  GetClientRect(hwnd(), &client);
  return RECT{std::max<LONG>(0, client.right - kEdge - kButtonWidth), kEdge, client.right - kEdge,
              kEdge + field_height_};
}

void ComboBoxControl::Create(const CREATESTRUCTA& create) {
  if (owner_drawn()) Measure();
  if (editable_) {
    DWORD edit_style = WS_CHILD | WS_VISIBLE;
    if ((create.style & CBS_AUTOHSCROLL) != 0) edit_style |= ES_AUTOHSCROLL;
    if ((create.style & CBS_UPPERCASE) != 0) edit_style |= ES_UPPERCASE;
    if ((create.style & CBS_LOWERCASE) != 0) edit_style |= ES_LOWERCASE;
    RECT field{kEdge, kEdge, std::max(kEdge, create.cx - kEdge - kButtonWidth),
               kEdge + field_height_};
    edit_ = CreateWindowExA(0, WC_EDITA, "", edit_style, field.left, field.top,
                            field.right - field.left, field.bottom - field.top, hwnd(),
                            reinterpret_cast<HMENU>(kComboBoxEditId), nullptr, nullptr);
  }
  // The height asked for is the closed field and the dropped list.
  SetWindowPos(hwnd(), nullptr, 0, 0, create.cx, create.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ComboBoxControl::Measure() {
  HWND parent = GetParent(hwnd());
  if (parent == nullptr) return;
  for (int item : {-1, 0}) {
    MEASUREITEMSTRUCT measure;
    measure.CtlType = ODT_COMBOBOX;
    measure.CtlID = static_cast<UINT>(id());
    measure.itemID = static_cast<UINT>(item);
    RECT rect;
    GetClientRect(hwnd(), &rect);
    measure.itemWidth = static_cast<UINT>(rect.right);
    measure.itemHeight = static_cast<UINT>(item < 0 ? field_height_ : item_height_);
    SendMessageA(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    if (measure.itemHeight > 0 && measure.itemHeight < 256) {
      (item < 0 ? field_height_ : item_height_) = static_cast<int>(measure.itemHeight);
    }
  }
}

void ComboBoxControl::SetEditText(const std::string& text) {
  if (edit_ == nullptr) return;
  setting_text_ = true;
  SetWindowTextA(edit_, text.c_str());
  setting_text_ = false;
}

void ComboBoxControl::Select(int index) {
  entries_.Select(index);
  if (!editable_) return;
  int selected = entries_.selection();
  SetEditText(selected >= 0 ? entries_[static_cast<size_t>(selected)].text : "");
  SendMessageA(edit_, EM_SETSEL, 0, -1);
}

std::string ComboBoxControl::Text() const {
  if (editable_) return WindowText(edit_);
  int selected = entries_.selection();
  return selected >= 0 ? entries_[static_cast<size_t>(selected)].text : std::string();
}

void ComboBoxControl::Open() {
  if (dropped_) return;
  NotifyParent(CBN_DROPDOWN);
  if (!alive()) return;
  if (editable_) {
    std::string text = Text();
    entries_.Select(text.empty() ? -1 : entries_.Find(-1, text.c_str(), true));
  }
  dropped_ = true;
}

void ComboBoxControl::Close(bool chosen) {
  if (!dropped_) return;
  NotifyParent(chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (!alive()) return;
  dropped_ = false;
  NotifyParent(CBN_CLOSEUP);
}

void ComboBoxControl::MoveSelection(int index) {
  if (entries_.count() == 0) return;
  index = std::clamp(index, 0, entries_.count() - 1);
  if (index == entries_.selection()) return;
  Select(index);
  NotifyParent(CBN_SELCHANGE);
}

bool ComboBoxControl::ClickListEntry(int index) {
  if (!dropped_ || !entries_.Valid(static_cast<WPARAM>(index))) return false;
  bool changed = index != entries_.selection();
  Select(index);
  Close(true);
  if (alive() && changed) NotifyParent(CBN_SELCHANGE);
  return true;
}

bool ComboBoxControl::ClickOutsideList() {
  if (!dropped_) return false;
  Close(false);
  return true;
}

bool ComboBoxControl::Key(UINT message, WPARAM key) {
  if (message == WM_SYSKEYDOWN) {
    if (key != VK_DOWN && key != VK_UP) return false;
    dropped_ ? Close(false) : Open();
    return true;
  }
  if (message != WM_KEYDOWN) return false;
  switch (key) {
    case VK_F4:
      dropped_ ? Close(false) : Open();
      return true;
    case VK_DOWN:
      if (extended_ui_ && !dropped_) {
        Open();
      } else {
        MoveSelection(entries_.selection() + 1);
      }
      return true;
    case VK_UP:
      MoveSelection(entries_.selection() - 1);
      return true;
    case VK_RETURN:
      if (!dropped_) return false;
      Close(true);
      return true;
    case VK_ESCAPE:
      if (!dropped_) return false;
      Close(false);
      return true;
    case VK_HOME:
    case VK_END:
      if (editable_) return false;
      MoveSelection(key == VK_HOME ? 0 : entries_.count() - 1);
      return true;
    default:
      return false;
  }
}

bool ComboBoxControl::OnEditKey(UINT message, WPARAM key) { return Key(message, key); }

void ComboBoxControl::LoseFocus() {
  Close(false);
  if (alive()) NotifyParent(CBN_KILLFOCUS);
}

LRESULT ComboBoxControl::FromEdit(WORD code) {
  switch (code) {
    case EN_SETFOCUS:
      SendMessageA(edit_, EM_SETSEL, 0, -1);
      NotifyParent(CBN_SETFOCUS);
      return 0;
    case EN_KILLFOCUS:
      if (GetFocus() != hwnd()) LoseFocus();
      return 0;
    case EN_UPDATE:
      if (!setting_text_) NotifyParent(CBN_EDITUPDATE);
      return 0;
    case EN_CHANGE:
      if (!setting_text_) NotifyParent(CBN_EDITCHANGE);
      return 0;
    default:
      return 0;
  }
}

void ComboBoxControl::Paint() {
  HWND parent = GetParent(hwnd());
  if (parent == nullptr || !owner_drawn()) return;
  auto draw = [&](int item, UINT state, RECT rect) {
    DRAWITEMSTRUCT drawn;
    drawn.CtlType = ODT_COMBOBOX;
    drawn.CtlID = static_cast<UINT>(id());
    drawn.itemID = static_cast<UINT>(item);
    drawn.itemAction = ODA_DRAWENTIRE;
    drawn.itemState = state | (IsWindowEnabled(hwnd()) ? 0 : ODS_DISABLED);
    drawn.hwndItem = hwnd();
    drawn.rcItem = rect;
    if (item >= 0) drawn.itemData = entries_[static_cast<size_t>(item)].data;
    SendMessageA(parent, WM_DRAWITEM, drawn.CtlID, reinterpret_cast<LPARAM>(&drawn));
  };
  if (!editable_) {
    UINT focus = GetFocus() == hwnd() ? ODS_SELECTED | ODS_FOCUS : 0;
    draw(entries_.selection(), ODS_COMBOBOXEDIT | focus, FieldRect());
  }
  if (!dropped_) return;
  RECT client;
  GetClientRect(hwnd(), &client);
  int width = std::max<int>(client.right, dropped_width_);
  int shown = entries_.count();  // handlers may change the entries
  for (int i = 0; i < shown && alive() && i < entries_.count(); ++i) {
    draw(i, i == entries_.selection() ? ODS_SELECTED : 0,
         RECT{0, i * item_height_, width, (i + 1) * item_height_});
  }
}

LRESULT ComboBoxControl::Info(COMBOBOXINFO* info) const {
  if (info == nullptr || info->cbSize < sizeof(COMBOBOXINFO)) return FALSE;
  info->rcItem = FieldRect();
  info->rcButton = ButtonRect();
  info->stateButton = 0;
  info->hwndCombo = hwnd();
  info->hwndItem = editable_ ? edit_ : hwnd();
  info->hwndList = nullptr;
  return TRUE;
}

LRESULT ComboBoxControl::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      Create(*reinterpret_cast<const CREATESTRUCTA*>(lparam));
      return 0;
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lparam);
      if ((pos->flags & SWP_NOSIZE) == 0) {
        dropped_height_ = std::max(0, pos->cy - ClosedHeight());
        pos->cy = ClosedHeight();
      }
      return 0;
    }
    case WM_SIZE:
      if (edit_ != nullptr) {
        RECT field = FieldRect();
        MoveWindow(edit_, field.left, field.top, field.right - field.left, field.bottom - field.top,
                   TRUE);
        SendMessageA(edit_, EM_SETSEL, 0, -1);
      }
      return 0;
    case WM_SETTEXT:
      if (editable_) {
        SetEditText(lparam != 0 ? reinterpret_cast<const char*>(lparam) : "");
        return TRUE;
      } else {
        int found = entries_.Find(-1, reinterpret_cast<const char*>(lparam), true);
        if (found < 0) return CB_ERR;
        entries_.Select(found);
        return TRUE;
      }
    case WM_GETTEXT:
      return CopyOut(Text(), reinterpret_cast<char*>(lparam), wparam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(Text().size());
    case WM_SETFONT:
      if (edit_ != nullptr) SendMessageA(edit_, WM_SETFONT, wparam, lparam);
      return ControlWindow::OnMessage(message, wparam, lparam);
    case WM_ENABLE:
      if (edit_ != nullptr) EnableWindow(edit_, wparam != 0 ? TRUE : FALSE);
      return 0;
    case WM_SETFOCUS:
      if (editable_) {
        SetFocus(edit_);
      } else {
        NotifyParent(CBN_SETFOCUS);
      }
      return 0;
    case WM_KILLFOCUS:
      if (reinterpret_cast<HWND>(wparam) != edit_ || edit_ == nullptr) LoseFocus();
      return 0;
    case WM_COMMAND:
      if (edit_ != nullptr && reinterpret_cast<HWND>(lparam) == edit_)
        return FromEdit(HIWORD(wparam));
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX: {
      HWND parent = GetParent(hwnd());
      return parent != nullptr ? SendMessageA(parent, message, wparam, lparam) : 0;
    }
    case WM_LBUTTONDOWN: {
      POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      RECT button = ButtonRect();
      bool on_button = point.x >= button.left && point.x < button.right && point.y >= button.top &&
                       point.y < button.bottom;
      if (editable_ && !on_button) return 0;  // the edit child takes those
      HWND focus = GetFocus();
      if (focus != hwnd() && (focus != edit_ || edit_ == nullptr)) SetFocus(hwnd());
      if (!alive()) return 0;
      dropped_ ? Close(false) : Open();
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (Key(message, wparam)) return 0;
      return ControlWindow::OnMessage(message, wparam, lparam);
    case WM_CHAR:
      if (!editable_ && wparam >= 0x20 && wparam < 0x7F) {
        char letter[2] = {static_cast<char>(wparam), '\0'};
        int found = entries_.Find(entries_.selection(), letter, false);
        if (found >= 0) MoveSelection(found);
      }
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      int at = message == CB_ADDSTRING ? -1 : std::max(static_cast<int>(wparam), -1);
      return entries_.Insert(at, ControlEntries<Entry>::FromParam(lparam, has_strings()),
                             message == CB_ADDSTRING && (style() & CBS_SORT) != 0 && has_strings());
    }
    case CB_DELETESTRING:
      return entries_.Remove(wparam);
    case CB_RESETCONTENT:
      entries_.Clear();
      if (editable_) SetEditText("");
      return CB_OKAY;
    case CB_GETCOUNT:
      return entries_.count();
    case CB_GETLBTEXT:
      return entries_.CopyText(wparam, lparam, has_strings());
    case CB_GETLBTEXTLEN:
      if (!entries_.Valid(wparam)) return CB_ERR;
      return static_cast<LRESULT>(entries_[wparam].text.size());
    case CB_GETCURSEL:
      return entries_.selection();
    case CB_SETCURSEL:
      Select(static_cast<int>(wparam));
      return entries_.Valid(wparam) ? static_cast<LRESULT>(wparam) : CB_ERR;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      return entries_.Find(static_cast<int>(wparam), reinterpret_cast<const char*>(lparam),
                           message == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
      int found =
          entries_.Find(static_cast<int>(wparam), reinterpret_cast<const char*>(lparam), false);
      if (found >= 0) Select(found);
      return found;
    }
    case CB_GETITEMDATA:
      return entries_.Valid(wparam) ? static_cast<LRESULT>(entries_[wparam].data) : CB_ERR;
    case CB_SETITEMDATA:
      if (!entries_.Valid(wparam)) return CB_ERR;
      entries_[wparam].data = static_cast<ULONG_PTR>(lparam);
      return CB_OKAY;
    case CB_SHOWDROPDOWN:
      wparam != 0 ? Open() : Close(false);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return dropped_ ? TRUE : FALSE;
    case CB_SETITEMHEIGHT: {
      int height = static_cast<int>(lparam);
      if (height <= 0 || height > 255) return CB_ERR;
      if (static_cast<int>(wparam) >= 0) {
        item_height_ = height;
        return CB_OKAY;
      }
      field_height_ = height;
      RECT rect;
      GetWindowRect(hwnd(), &rect);
      SetWindowPos(hwnd(), nullptr, 0, 0, rect.right - rect.left, ClosedHeight() + dropped_height_,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return CB_OKAY;
    }
    case CB_GETITEMHEIGHT:
      return static_cast<int>(wparam) < 0 ? field_height_ : item_height_;
    case CB_SETDROPPEDWIDTH:
      if (static_cast<int>(wparam) < 0) return CB_ERR;
      dropped_width_ = static_cast<int>(wparam);
      return dropped_width_;
    case CB_GETDROPPEDWIDTH: {
      RECT client;
      GetClientRect(hwnd(), &client);
      return std::max<LRESULT>(dropped_width_, client.right);
    }
    case CB_GETDROPPEDCONTROLRECT: {
      auto* rect = reinterpret_cast<RECT*>(lparam);
      if (rect == nullptr) return FALSE;
      RECT window;
      GetWindowRect(hwnd(), &window);
      LONG width = std::max<LONG>(window.right - window.left, dropped_width_);
      *rect = RECT{window.left, window.top, window.left + width, window.bottom + dropped_height_};
      return TRUE;
    }
    case CB_SETEXTENDEDUI:
      extended_ui_ = wparam != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI:
      return extended_ui_ ? TRUE : FALSE;
    case CB_GETEDITSEL:
      return edit_ != nullptr ? SendMessageA(edit_, EM_GETSEL, wparam, lparam) : CB_ERR;
    case CB_SETEDITSEL:
      if (edit_ == nullptr) return CB_ERR;
      SendMessageA(edit_, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lparam))),
                   static_cast<SHORT>(HIWORD(lparam)));
      return TRUE;
    case CB_LIMITTEXT:
      if (edit_ != nullptr) SendMessageA(edit_, EM_SETLIMITTEXT, wparam, 0);
      return TRUE;
    case CB_GETTOPINDEX:
      return 0;
    case CB_GETCOMBOBOXINFO:
      return Info(reinterpret_cast<COMBOBOXINFO*>(lparam));
    default:
      return ControlWindow::OnMessage(message, wparam, lparam);
  }
}

BOOL GetComboBoxInfo(HWND combo, COMBOBOXINFO* info) {
  if (ControlWindow::From<ComboBoxControl>(combo) == nullptr) return FALSE;
  return static_cast<BOOL>(
      SendMessageA(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(info)));
}
