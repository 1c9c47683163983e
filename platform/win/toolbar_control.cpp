#include "platform/win/toolbar_control.h"

#include <algorithm>
#include <cstring>

#include "platform/win/button.h"
#include "platform/win/control_text.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/message_queue.h"

namespace {

constexpr int kArrowWidth = 14;
constexpr int kTextGap = 4;  // between image and text beside it
constexpr int kSeparatorWidth = 8;

// Pool indexes below this are indexes; larger iString values are pointers.
constexpr INT_PTR kFirstPointer = 0x10000;

int CopyOut(const std::string& text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return static_cast<int>(text.size());
  size_t count = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

POINT PointOf(LPARAM lparam) { return POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}; }

bool Inside(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
         point.y < rect.bottom;
}

}  // namespace

ToolbarControl::ToolbarControl(HWND window, const CREATESTRUCTA& create) : ControlWindow(window) {}

HWND ToolbarControl::NotificationWindow() const {
  return notify_window_ != nullptr ? notify_window_ : GetParent(hwnd());
}

const std::string* ToolbarControl::TextOf(const Button& button) const {
  if (button.own_text) return &*button.own_text;
  if (button.string_index >= 0 && button.string_index < static_cast<INT_PTR>(strings_.size())) {
    return &strings_[static_cast<size_t>(button.string_index)];
  }
  return nullptr;
}

bool ToolbarControl::TextShown(const Button& button) const {
  if ((button.style & BTNS_SEP) != 0 || TextOf(button) == nullptr || max_text_rows_ <= 0) {
    return false;
  }
  bool mixed = (style() & TBSTYLE_LIST) != 0 && (ex_style_ & TBSTYLE_EX_MIXEDBUTTONS) != 0;
  return !mixed || (button.style & BTNS_SHOWTEXT) != 0;
}

int ToolbarControl::ContentWidth(const Button& button) const {
  int image = button.bitmap != I_IMAGENONE ? bitmap_size_.cx : 0;
  int text = TextShown(button) ? ControlTextWidth(*TextOf(button)) : 0;
  if ((style() & TBSTYLE_LIST) == 0) return std::max(image, text);
  return image + (image > 0 && TextShown(button) ? kTextGap : 0) + text;
}

int ToolbarControl::ArrowWidth(const Button& button) const {
  if ((button.style & BTNS_WHOLEDROPDOWN) != 0) return kArrowWidth;
  if ((button.style & BTNS_DROPDOWN) != 0 && (ex_style_ & TBSTYLE_EX_DRAWDDARROWS) != 0) {
    return kArrowWidth;
  }
  return 0;
}

int ToolbarControl::SharedWidth() const {
  int width = std::max<int>(padding_.cx + bitmap_size_.cx, minimum_button_.cx);
  for (const Button& button : buttons_) {
    if ((button.style & (BTNS_SEP | BTNS_AUTOSIZE)) != 0) continue;
    width = std::max(width, padding_.cx + ContentWidth(button));
  }
  return width;
}

int ToolbarControl::WidthOf(const Button& button) const {
  if ((button.state & TBSTATE_HIDDEN) != 0) return 0;
  if (button.fixed_width > 0) return button.fixed_width;
  if ((button.style & BTNS_SEP) != 0) return button.bitmap > 0 ? button.bitmap : kSeparatorWidth;
  if ((button.style & BTNS_AUTOSIZE) != 0) {
    return padding_.cx + ContentWidth(button) + ArrowWidth(button);
  }
  return SharedWidth() + ArrowWidth(button);
}

int ToolbarControl::ButtonHeight() const {
  bool text = std::any_of(buttons_.begin(), buttons_.end(), [this](const Button& b) {
    return (b.state & TBSTATE_HIDDEN) == 0 && TextShown(b);
  });
  int line = text ? kControlLineHeight : 0;
  int content =
      (style() & TBSTYLE_LIST) != 0 ? std::max<int>(bitmap_size_.cy, line) : bitmap_size_.cy + line;
  return std::max<int>({content + padding_.cy, minimum_button_.cy, 0});
}

RECT ToolbarControl::ItemRect(int index) const {
  int x = indent_;
  for (int i = 0; i < index; ++i) x += WidthOf(buttons_[static_cast<size_t>(i)]);
  return RECT{x, 0, x + WidthOf(buttons_[static_cast<size_t>(index)]), ButtonHeight()};
}

int ToolbarControl::HitTest(POINT point) const {
  for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
    const Button& button = buttons_[static_cast<size_t>(i)];
    if ((button.state & TBSTATE_HIDDEN) == 0 && Inside(ItemRect(i), point)) return i;
  }
  return -1;
}

bool ToolbarControl::OnDropDownPart(int index, POINT point) const {
  const Button& button = buttons_[static_cast<size_t>(index)];
  if ((button.style & BTNS_WHOLEDROPDOWN) != 0) return true;
  if ((button.style & BTNS_DROPDOWN) == 0) return false;
  if ((ex_style_ & TBSTYLE_EX_DRAWDDARROWS) == 0) return true;
  return point.x >= ItemRect(index).right - kArrowWidth;
}

int ToolbarControl::IndexOf(int command) const {
  for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
    if (buttons_[static_cast<size_t>(i)].command == command) return i;
  }
  return -1;
}

int ToolbarControl::IndexFor(WPARAM id_or_index, DWORD mask) const {
  if ((mask & TBIF_BYINDEX) == 0) return IndexOf(static_cast<int>(id_or_index));
  int index = static_cast<int>(id_or_index);
  return index >= 0 && index < static_cast<int>(buttons_.size()) ? index : -1;
}

ToolbarControl::Button ToolbarControl::FromTbButton(const TBBUTTON& source) const {
  Button button;
  button.bitmap = source.iBitmap;
  button.command = source.idCommand;
  button.state = source.fsState;
  button.style = source.fsStyle;
  button.data = source.dwData;
  if (source.iString >= kFirstPointer) {
    button.own_text = reinterpret_cast<const char*>(source.iString);
  } else if (source.iString >= 0) {
    button.string_index = source.iString;
  }
  return button;
}

TBBUTTON ToolbarControl::ToTbButton(const Button& button) const {
  TBBUTTON out;
  out.iBitmap = button.bitmap;
  out.idCommand = button.command;
  out.fsState = button.state;
  out.fsStyle = button.style;
  out.dwData = button.data;
  out.iString =
      button.own_text ? reinterpret_cast<INT_PTR>(button.own_text->c_str()) : button.string_index;
  return out;
}

UINT ToolbarControl::CustomDrawState(int index) const {
  const Button& button = buttons_[static_cast<size_t>(index)];
  UINT state = 0;
  if ((button.state & TBSTATE_PRESSED) != 0) state |= CDIS_SELECTED;
  if ((button.state & TBSTATE_CHECKED) != 0) state |= CDIS_CHECKED;
  if ((button.state & TBSTATE_ENABLED) == 0) state |= CDIS_DISABLED;
  if ((button.state & TBSTATE_INDETERMINATE) != 0) state |= CDIS_INDETERMINATE;
  if ((button.state & TBSTATE_MARKED) != 0) state |= CDIS_MARKED;
  if (index == hot_) state |= CDIS_HOT;
  return state;
}

std::string ToolbarControl::TooltipText(int command) const {
  int index = IndexOf(command);
  if (index < 0 || (style() & TBSTYLE_TOOLTIPS) == 0) return "";
  const Button& button = buttons_[static_cast<size_t>(index)];
  if ((button.style & BTNS_SEP) != 0 || TextShown(button) || TextOf(button) == nullptr) return "";
  return *TextOf(button);
}

LRESULT ToolbarControl::InsertButton(int index, const TBBUTTON* source) {
  if (source == nullptr) return FALSE;
  int count = static_cast<int>(buttons_.size());
  if (index < 0 || index > count) index = count;
  buttons_.insert(buttons_.begin() + index, FromTbButton(*source));
  if (hot_ >= index) ++hot_;
  return TRUE;
}

LRESULT ToolbarControl::DeleteButton(int index) {
  if (index < 0 || index >= static_cast<int>(buttons_.size())) return FALSE;
  if (pressed_ && *pressed_ == buttons_[static_cast<size_t>(index)].command) pressed_.reset();
  buttons_.erase(buttons_.begin() + index);
  if (hot_ == index) {
    hot_ = -1;
  } else if (hot_ > index) {
    --hot_;
  }
  return TRUE;
}

LRESULT ToolbarControl::AddStrings(WPARAM module, LPARAM strings) {
  if (module != 0 || strings == 0) return -1;  // no string resources here
  const char* at = reinterpret_cast<const char*>(strings);
  LRESULT first = static_cast<LRESULT>(strings_.size());
  for (; *at != '\0'; at += std::strlen(at) + 1) strings_.emplace_back(at);
  return static_cast<LRESULT>(strings_.size()) > first ? first : -1;
}

LRESULT ToolbarControl::GetButtonInfo(WPARAM id, TBBUTTONINFOA* info) const {
  if (info == nullptr || info->cbSize < sizeof(TBBUTTONINFOA)) return -1;
  int index = IndexFor(id, info->dwMask);
  if (index < 0) return -1;
  const Button& button = buttons_[static_cast<size_t>(index)];
  if ((info->dwMask & TBIF_COMMAND) != 0) info->idCommand = button.command;
  if ((info->dwMask & TBIF_IMAGE) != 0) info->iImage = button.bitmap;
  if ((info->dwMask & TBIF_STATE) != 0) info->fsState = button.state;
  if ((info->dwMask & TBIF_STYLE) != 0) info->fsStyle = button.style;
  if ((info->dwMask & TBIF_LPARAM) != 0) info->lParam = button.data;
  if ((info->dwMask & TBIF_SIZE) != 0) info->cx = static_cast<WORD>(WidthOf(button));
  if ((info->dwMask & TBIF_TEXT) != 0 && info->pszText != nullptr) {
    const std::string* text = TextOf(button);
    CopyOut(text != nullptr ? *text : std::string(), info->pszText, info->cchText);
  }
  return index;
}

LRESULT ToolbarControl::SetButtonInfo(WPARAM id, const TBBUTTONINFOA* info) {
  if (info == nullptr || info->cbSize < sizeof(TBBUTTONINFOA)) return FALSE;
  int index = IndexFor(id, info->dwMask);
  if (index < 0) return FALSE;
  Button& button = buttons_[static_cast<size_t>(index)];
  bool looks_changed = false;
  if ((info->dwMask & TBIF_COMMAND) != 0) button.command = info->idCommand;
  if ((info->dwMask & TBIF_IMAGE) != 0) {
    button.bitmap = info->iImage;
    looks_changed = true;
  }
  if ((info->dwMask & TBIF_STATE) != 0) button.state = info->fsState;
  if ((info->dwMask & TBIF_STYLE) != 0) {
    button.style = info->fsStyle;
    looks_changed = true;
  }
  if ((info->dwMask & TBIF_LPARAM) != 0) button.data = info->lParam;
  if ((info->dwMask & TBIF_TEXT) != 0) {
    button.string_index = -1;
    button.own_text.reset();
    if (info->pszText != nullptr) button.own_text = info->pszText;
    looks_changed = true;
  }
  if ((info->dwMask & TBIF_SIZE) != 0) {
    button.fixed_width = info->cx;
  } else if (looks_changed && (button.style & BTNS_AUTOSIZE) != 0) {
    button.fixed_width = 0;
  }
  return TRUE;
}

LRESULT ToolbarControl::SetStateBit(WPARAM command, BYTE bit, bool on) {
  int index = IndexOf(static_cast<int>(command));
  if (index < 0) return FALSE;
  BYTE& state = buttons_[static_cast<size_t>(index)].state;
  state = static_cast<BYTE>(on ? (state | bit) : (state & ~bit));
  return TRUE;
}

LRESULT ToolbarControl::GetMetrics(TBMETRICS* metrics) const {
  if (metrics == nullptr) return 0;
  if ((metrics->dwMask & TBMF_PAD) != 0) {
    metrics->cxPad = padding_.cx;
    metrics->cyPad = padding_.cy;
  }
  if ((metrics->dwMask & TBMF_BARPAD) != 0) {
    metrics->cxBarPad = bar_padding_.cx;
    metrics->cyBarPad = bar_padding_.cy;
  }
  if ((metrics->dwMask & TBMF_BUTTONSPACING) != 0) {
    metrics->cxButtonSpacing = button_spacing_.cx;
    metrics->cyButtonSpacing = button_spacing_.cy;
  }
  return 0;
}

LRESULT ToolbarControl::SetMetrics(const TBMETRICS* metrics) {
  if (metrics == nullptr) return 0;
  if ((metrics->dwMask & TBMF_PAD) != 0) padding_ = SIZE{metrics->cxPad, metrics->cyPad};
  if ((metrics->dwMask & TBMF_BARPAD) != 0) {
    bar_padding_ = SIZE{metrics->cxBarPad, metrics->cyBarPad};
  }
  if ((metrics->dwMask & TBMF_BUTTONSPACING) != 0) {
    button_spacing_ = SIZE{metrics->cxButtonSpacing, metrics->cyButtonSpacing};
  }
  return 0;
}

void ToolbarControl::ButtonDown(POINT point) {
  int index = HitTest(point);
  if (index < 0) return;
  Button& button = buttons_[static_cast<size_t>(index)];
  if ((button.style & BTNS_SEP) != 0 || (button.state & TBSTATE_ENABLED) == 0) return;
  hot_ = index;
  button.state |= TBSTATE_PRESSED;
  int command = button.command;
  if (!OnDropDownPart(index, point)) {
    pressed_ = command;
    return;
  }
  NMTOOLBARA drop;
  drop.iItem = command;
  drop.tbButton = ToTbButton(button);
  drop.rcButton = ItemRect(index);
  LRESULT answer = SendNotify(&drop.hdr, TBN_DROPDOWN);
  // The handler may have changed the buttons, or destroyed the toolbar.
  if (!alive() || (index = IndexOf(command)) < 0) return;
  if (answer == TBDDRET_TREATPRESSED) {
    pressed_ = command;
  } else {
    buttons_[static_cast<size_t>(index)].state &= ~TBSTATE_PRESSED;
  }
}

void ToolbarControl::ButtonUp(POINT point) {
  if (!pressed_) return;
  int index = IndexOf(*pressed_);
  pressed_.reset();
  if (index < 0) return;
  Button& button = buttons_[static_cast<size_t>(index)];
  button.state &= ~TBSTATE_PRESSED;
  if (HitTest(point) == index && (button.state & TBSTATE_ENABLED) != 0) Click(index);
}

void ToolbarControl::Click(int index) {
  Button& button = buttons_[static_cast<size_t>(index)];
  if ((button.style & BTNS_CHECKGROUP) == BTNS_CHECKGROUP) {
    // The run of group buttons around this one: only this one stays checked.
    int first = index;
    int last = index;
    auto grouped = [this](int i) {
      return (buttons_[static_cast<size_t>(i)].style & BTNS_CHECKGROUP) == BTNS_CHECKGROUP;
    };
    while (first > 0 && grouped(first - 1)) --first;
    while (last + 1 < static_cast<int>(buttons_.size()) && grouped(last + 1)) ++last;
    for (int i = first; i <= last; ++i) buttons_[static_cast<size_t>(i)].state &= ~TBSTATE_CHECKED;
    button.state |= TBSTATE_CHECKED;
  } else if ((button.style & BTNS_CHECK) != 0) {
    button.state ^= TBSTATE_CHECKED;
  }
  HWND target = NotificationWindow();
  if (target != nullptr) {
    SendMessageA(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(button.command), BN_CLICKED),
                 reinterpret_cast<LPARAM>(hwnd()));
  }
}

LRESULT ToolbarControl::SendCustomDraw(NMTBCUSTOMDRAW* draw) {
  return SendNotify(&draw->nmcd.hdr, NM_CUSTOMDRAW);
}

void ToolbarControl::Paint() {
  paint_log_.clear();
  NMTBCUSTOMDRAW whole;
  whole.nmcd.dwDrawStage = CDDS_PREPAINT;
  GetClientRect(hwnd(), &whole.nmcd.rc);
  LRESULT first = SendCustomDraw(&whole);
  if (!alive()) return;
  if ((first & CDRF_SKIPDEFAULT) == 0) {
    std::vector<int> shown;  // by command: handlers may change the buttons
    for (const Button& button : buttons_) {
      if ((button.state & TBSTATE_HIDDEN) == 0 && (button.style & BTNS_SEP) == 0) {
        shown.push_back(button.command);
      }
    }
    for (int command : shown) {
      int index = IndexOf(command);
      if (index < 0) continue;
      ToolbarButtonPaint painted{command, CustomDrawState(index), true, false};
      if ((first & CDRF_NOTIFYITEMDRAW) != 0) {
        NMTBCUSTOMDRAW item;
        item.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        item.nmcd.rc = ItemRect(index);
        item.nmcd.dwItemSpec = static_cast<UINT_PTR>(command);
        item.nmcd.uItemState = painted.item_state;
        item.nmcd.lItemlParam = static_cast<LPARAM>(buttons_[static_cast<size_t>(index)].data);
        LRESULT answer = SendCustomDraw(&item);
        if (!alive()) return;
        painted.drawn = (answer & CDRF_SKIPDEFAULT) == 0;
        if ((answer & CDRF_NOTIFYPOSTPAINT) != 0) {
          item.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
          SendCustomDraw(&item);
          if (!alive()) return;
          painted.post_painted = true;
        }
      }
      paint_log_.push_back(painted);
    }
  }
  if ((first & CDRF_NOTIFYPOSTPAINT) != 0) {
    whole.nmcd.dwDrawStage = CDDS_POSTPAINT;
    SendCustomDraw(&whole);
  }
}

LRESULT ToolbarControl::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  int count = static_cast<int>(buttons_.size());
  switch (message) {
    case TB_ENABLEBUTTON:
      return SetStateBit(wparam, TBSTATE_ENABLED, LOWORD(lparam) != 0);
    case TB_CHECKBUTTON:
      return SetStateBit(wparam, TBSTATE_CHECKED, LOWORD(lparam) != 0);
    case TB_PRESSBUTTON:
      return SetStateBit(wparam, TBSTATE_PRESSED, LOWORD(lparam) != 0);
    case TB_HIDEBUTTON:
      return SetStateBit(wparam, TBSTATE_HIDDEN, LOWORD(lparam) != 0);
    case TB_INDETERMINATE:
      return SetStateBit(wparam, TBSTATE_INDETERMINATE, LOWORD(lparam) != 0);
    case TB_MARKBUTTON:
      return SetStateBit(wparam, TBSTATE_MARKED, LOWORD(lparam) != 0);
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN:
    case TB_ISBUTTONINDETERMINATE:
    case TB_ISBUTTONHIGHLIGHTED: {
      static constexpr BYTE kBits[] = {TBSTATE_ENABLED, TBSTATE_CHECKED,       TBSTATE_PRESSED,
                                       TBSTATE_HIDDEN,  TBSTATE_INDETERMINATE, TBSTATE_MARKED};
      int index = IndexOf(static_cast<int>(wparam));
      if (index < 0) return -1;
      return (buttons_[static_cast<size_t>(index)].state & kBits[message - TB_ISBUTTONENABLED]) != 0
                 ? TRUE
                 : FALSE;
    }
    case TB_SETSTATE: {
      int index = IndexOf(static_cast<int>(wparam));
      if (index < 0) return FALSE;
      buttons_[static_cast<size_t>(index)].state = static_cast<BYTE>(LOWORD(lparam));
      return TRUE;
    }
    case TB_GETSTATE: {
      int index = IndexOf(static_cast<int>(wparam));
      return index < 0 ? -1 : buttons_[static_cast<size_t>(index)].state;
    }
    case TB_ADDBITMAP: {
      const auto* add = reinterpret_cast<const TBADDBITMAP*>(lparam);
      int images = static_cast<int>(wparam);
      if (add == nullptr || add->hInst != nullptr || add->nID == 0 || images <= 0) return -1;
      int first_image = bitmap_images_;
      bitmap_images_ += images;
      return first_image;
    }
    case TB_ADDBUTTONSA: {
      const auto* added = reinterpret_cast<const TBBUTTON*>(lparam);
      if (added == nullptr) return FALSE;
      for (WPARAM i = 0; i < wparam; ++i) InsertButton(-1, &added[i]);
      return TRUE;
    }
    case TB_INSERTBUTTONA:
      return InsertButton(static_cast<int>(wparam), reinterpret_cast<const TBBUTTON*>(lparam));
    case TB_DELETEBUTTON:
      return DeleteButton(static_cast<int>(wparam));
    case TB_GETBUTTON: {
      auto* out = reinterpret_cast<TBBUTTON*>(lparam);
      int index = static_cast<int>(wparam);
      if (out == nullptr || index < 0 || index >= count) return FALSE;
      *out = ToTbButton(buttons_[static_cast<size_t>(index)]);
      return TRUE;
    }
    case TB_BUTTONCOUNT:
      return count;
    case TB_COMMANDTOINDEX:
      return IndexOf(static_cast<int>(wparam));
    case TB_MOVEBUTTON: {
      int from = static_cast<int>(wparam);
      int to = static_cast<int>(lparam);
      if (from < 0 || from >= count || to < 0 || to >= count) return FALSE;
      Button moved = buttons_[static_cast<size_t>(from)];
      buttons_.erase(buttons_.begin() + from);
      buttons_.insert(buttons_.begin() + to, moved);
      hot_ = -1;
      return TRUE;
    }
    case TB_ADDSTRINGA:
      return AddStrings(wparam, lparam);
    case TB_GETSTRINGA: {
      int index = HIWORD(wparam);
      if (index >= static_cast<int>(strings_.size())) return -1;
      return CopyOut(strings_[static_cast<size_t>(index)], reinterpret_cast<char*>(lparam),
                     LOWORD(wparam));
    }
    case TB_GETBUTTONTEXTA: {
      int index = IndexOf(static_cast<int>(wparam));
      if (index < 0) return -1;
      const std::string* text = TextOf(buttons_[static_cast<size_t>(index)]);
      if (text == nullptr) return -1;
      if (lparam == 0) return static_cast<LRESULT>(text->size());
      return CopyOut(*text, reinterpret_cast<char*>(lparam), static_cast<int>(text->size()) + 1);
    }
    case TB_GETITEMRECT:
    case TB_GETRECT: {
      auto* rect = reinterpret_cast<RECT*>(lparam);
      int index =
          message == TB_GETRECT ? IndexOf(static_cast<int>(wparam)) : static_cast<int>(wparam);
      if (rect == nullptr || index < 0 || index >= count ||
          (buttons_[static_cast<size_t>(index)].state & TBSTATE_HIDDEN) != 0) {
        return FALSE;
      }
      *rect = ItemRect(index);
      return TRUE;
    }
    case TB_HITTEST: {
      const auto* point = reinterpret_cast<const POINT*>(lparam);
      if (point == nullptr) return -1;
      int index = HitTest(*point);
      if (index < 0) return -1;
      return (buttons_[static_cast<size_t>(index)].style & BTNS_SEP) != 0 ? -index - 1 : index;
    }
    case TB_BUTTONSTRUCTSIZE:
    case TB_AUTOSIZE:
      return 0;
    case TB_SETBUTTONSIZE:
      minimum_button_ = SIZE{LOWORD(lparam), HIWORD(lparam)};
      return TRUE;
    case TB_SETBITMAPSIZE:
      bitmap_size_ = SIZE{LOWORD(lparam), HIWORD(lparam)};
      return TRUE;
    case TB_GETBUTTONSIZE:
      return MAKELRESULT(static_cast<WORD>(SharedWidth()), static_cast<WORD>(ButtonHeight()));
    case TB_GETMAXSIZE: {
      auto* size = reinterpret_cast<SIZE*>(lparam);
      if (size == nullptr) return FALSE;
      int width = indent_;
      for (const Button& button : buttons_) width += WidthOf(button);
      *size = SIZE{width, ButtonHeight()};
      return TRUE;
    }
    case TB_SETPARENT: {
      HWND previous = NotificationWindow();
      notify_window_ = reinterpret_cast<HWND>(wparam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case TB_SETROWS:
      return 0;
    case TB_GETROWS:
      return 1;
    case TB_SETCMDID: {
      int index = static_cast<int>(wparam);
      if (index < 0 || index >= count) return FALSE;
      buttons_[static_cast<size_t>(index)].command = static_cast<int>(lparam);
      return TRUE;
    }
    case TB_GETBITMAP: {
      int index = IndexOf(static_cast<int>(wparam));
      return index < 0 ? -1 : buttons_[static_cast<size_t>(index)].bitmap;
    }
    case TB_SETINDENT:
      indent_ = static_cast<int>(wparam);
      return TRUE;
    case TB_SETIMAGELIST:
    case TB_SETDISABLEDIMAGELIST:
    case TB_SETHOTIMAGELIST: {
      HIMAGELIST& list = message == TB_SETIMAGELIST           ? image_list_
                         : message == TB_SETDISABLEDIMAGELIST ? disabled_image_list_
                                                              : hot_image_list_;
      HIMAGELIST previous = list;
      list = reinterpret_cast<HIMAGELIST>(lparam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case TB_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(image_list_);
    case TB_GETDISABLEDIMAGELIST:
      return reinterpret_cast<LRESULT>(disabled_image_list_);
    case TB_GETHOTIMAGELIST:
      return reinterpret_cast<LRESULT>(hot_image_list_);
    case TB_SETSTYLE:
      SetWindowLongPtrA(hwnd(), GWL_STYLE,
                        static_cast<LONG_PTR>((style() & 0xFFFF0000u) | (lparam & 0xFFFF)));
      return 0;
    case TB_GETSTYLE:
      return static_cast<LRESULT>(style() & 0xFFFF);
    case TB_SETBUTTONWIDTH:
      return TRUE;
    case TB_SETMAXTEXTROWS:
      max_text_rows_ = static_cast<int>(wparam);
      return TRUE;
    case TB_GETTEXTROWS:
      return max_text_rows_;
    case TB_GETBUTTONINFOA:
      return GetButtonInfo(wparam, reinterpret_cast<TBBUTTONINFOA*>(lparam));
    case TB_SETBUTTONINFOA:
      return SetButtonInfo(wparam, reinterpret_cast<const TBBUTTONINFOA*>(lparam));
    case TB_GETHOTITEM:
      return hot_;
    case TB_SETHOTITEM: {
      int previous = hot_;
      int index = static_cast<int>(wparam);
      hot_ = index >= 0 && index < count ? index : -1;
      return previous;
    }
    case TB_SETEXTENDEDSTYLE: {
      DWORD previous = ex_style_;
      DWORD mask = wparam != 0 ? static_cast<DWORD>(wparam) : 0xFFFFFFFFu;
      ex_style_ = (ex_style_ & ~mask) | (static_cast<DWORD>(lparam) & mask);
      return static_cast<LRESULT>(previous);
    }
    case TB_GETEXTENDEDSTYLE:
      return static_cast<LRESULT>(ex_style_);
    case TB_GETPADDING:
      return MAKELRESULT(static_cast<WORD>(padding_.cx), static_cast<WORD>(padding_.cy));
    case TB_SETPADDING: {
      LRESULT previous =
          MAKELRESULT(static_cast<WORD>(padding_.cx), static_cast<WORD>(padding_.cy));
      padding_ = SIZE{static_cast<SHORT>(LOWORD(lparam)), static_cast<SHORT>(HIWORD(lparam))};
      return previous;
    }
    case TB_GETMETRICS:
      return GetMetrics(reinterpret_cast<TBMETRICS*>(lparam));
    case TB_SETMETRICS:
      return SetMetrics(reinterpret_cast<const TBMETRICS*>(lparam));
    case WM_MOUSEMOVE: {
      int index = HitTest(PointOf(lparam));
      bool hot = index >= 0 && (buttons_[static_cast<size_t>(index)].style & BTNS_SEP) == 0 &&
                 (buttons_[static_cast<size_t>(index)].state & TBSTATE_ENABLED) != 0;
      hot_ = hot ? index : -1;
      return 0;
    }
    case WM_LBUTTONDOWN:
      ButtonDown(PointOf(lparam));
      return 0;
    case WM_LBUTTONUP:
      ButtonUp(PointOf(lparam));
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_GETFONT:
      if (font() == nullptr) return reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT));
      return ControlWindow::OnMessage(message, wparam, lparam);
    default: {
      LRESULT passed = 0;
      if (PassOnFromChild(message, wparam, lparam, &passed)) return passed;
      return ControlWindow::OnMessage(message, wparam, lparam);
    }
  }
}

std::vector<ToolbarButtonPaint> ToolbarPaintLog(HWND toolbar) {
  const ToolbarControl* control = ControlWindow::From<ToolbarControl>(toolbar);
  return control != nullptr ? control->paint_log() : std::vector<ToolbarButtonPaint>();
}

std::string ToolbarTooltipText(HWND toolbar, int command) {
  const ToolbarControl* control = ControlWindow::From<ToolbarControl>(toolbar);
  return control != nullptr ? control->TooltipText(command) : std::string();
}
