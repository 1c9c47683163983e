// CToolBandCtrl: the item list, the items' buttons and the layout.

#include <algorithm>
#include <string>

#include "platform/win/message_queue.h"
#include "platform/win/window.h"
#include "toolband/tool_band_ctrl.h"

namespace {

constexpr int kButtonHeight = 22;
constexpr int kMinimumWidth = 10;

// The width an item takes in the layout before any share of spare width.
int LaidOutWidth(CToolBandItem* item) {
  int width = item->GetWidth();
  if (item->GetKind() == kToolBandSeparator) return width;
  return width > kMinimumWidth ? width : kMinimumWidth;
}

// A menu without a command: flagged so, or made without one.
bool MenuHasCommand(CToolBandItem* item) {
  return item->GetCommand() != nullptr && (item->GetFlags() & kToolBandNoCommand) == 0;
}

}  // namespace

bool CToolBandCtrl::AddItem(std::unique_ptr<CToolBandItem> item) {
  return InsertItemAt(std::move(item), items_.size());
}

bool CToolBandCtrl::InsertItemAt(std::unique_ptr<CToolBandItem> item, size_t position) {
  if (item == nullptr) return false;
  position = std::min(position, items_.size());
  int visible_index = VisibleIndex(position);
  CToolBandItem* inserted = items_.Insert(std::move(item), position);
  // An item whose control cannot be made stays, without its window.
  inserted->AttachToToolbar(this, NextCommandId());
  if (!inserted->IsHidden()) AddToolbarButton(inserted, visible_index);
  return true;
}

int CToolBandCtrl::VisibleIndex(size_t position) const {
  int visible = 0;
  for (size_t i = 0; i < position && i < items_.size(); ++i) {
    if (!items_.at(i)->IsHidden()) ++visible;
  }
  return visible;
}

bool CToolBandCtrl::InsertRunTimeItem(std::unique_ptr<CToolBandItem> item, size_t position) {
  if (item == nullptr) return false;
  item->SetFlags(kToolBandAddedAtRunTime);
  return InsertItemAt(std::move(item), position);
}

bool CToolBandCtrl::Append(std::unique_ptr<CToolBandItem> item) {
  return InsertRunTimeItem(std::move(item), items_.size());
}

bool CToolBandCtrl::InsertBefore(std::unique_ptr<CToolBandItem> item, CToolBandItem* existing) {
  size_t index = items_.IndexOf(existing);
  if (index == items_.size()) return false;
  return InsertRunTimeItem(std::move(item), index);
}

bool CToolBandCtrl::InsertAfter(std::unique_ptr<CToolBandItem> item, CToolBandItem* existing) {
  size_t index = items_.IndexOf(existing);
  if (index == items_.size()) return false;
  return InsertRunTimeItem(std::move(item), index + 1);
}

bool CToolBandCtrl::Remove(CToolBandItem* item) {
  size_t index = items_.IndexOf(item);
  if (index == items_.size()) return false;
  std::unique_ptr<CToolBandItem> removed = items_.Take(index);
  DeleteButton(removed.get());
  removed.reset();
  PostSizeOnce();
  return true;
}

void CToolBandCtrl::RemoveAll() {
  HWND toolbar = hwnd();
  for (auto count = static_cast<int>(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0)); count > 0;
       --count) {
    SendMessageA(toolbar, TB_DELETEBUTTON, static_cast<WPARAM>(count - 1), 0);
  }
  while (!items_.empty()) items_.Take(items_.size() - 1);
  next_command_id_ = 1;
  images_->ForgetMenuImage();
  SetVerticalPadding(6);
  SendMessageA(toolbar, TB_SETEXTENDEDSTYLE, 0, kExtendedStyle);
}

std::vector<CToolBandItem*> CToolBandCtrl::FindByCommandName(const char* name) {
  return items_.FindByCommandName(name);
}
std::vector<CToolBandItem*> CToolBandCtrl::FindByCaption(const char* caption) {
  return items_.FindByCaption(caption);
}
std::vector<CToolBandItem*> CToolBandCtrl::FindByImageId(int image_id) {
  return items_.FindByImageId(image_id);
}
std::vector<CToolBandItem*> CToolBandCtrl::GetAll() { return items_.GetAll(); }

int CToolBandCtrl::AddItemImage(CToolBandItem* item, bool reuse) {
  bool only_item = items_.size() == 1 && items_.at(0) == item;
  return images_->AddItemImage(item, reuse, only_item);
}

void CToolBandCtrl::AddToolbarButton(CToolBandItem* item, int visible_index) {
  HWND toolbar = hwnd();
  ToolBandItemKind kind = item->GetKind();
  bool image_menu = (item->GetFlags() & kToolBandImageMenu) != 0;
  bool enabled = item->GetCommand() != nullptr && item->GetCommand()->IsEnabled();

  TBBUTTON button;
  button.iBitmap = AddItemImage(item, false);
  button.idCommand = item->GetId();
  button.dwData = 0;
  const char* caption = item->GetCaption();
  if (caption != nullptr) {
    std::string strings = std::string(caption) + '\0';  // and the string's own NUL
    button.iString =
        SendMessageA(toolbar, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>(strings.c_str()));
  }
  switch (kind) {
    case kToolBandButton:
      button.fsState = enabled ? TBSTATE_ENABLED : 0;
      button.fsStyle = BTNS_AUTOSIZE;
      break;
    case kToolBandMenu:
      button.fsState = !MenuHasCommand(item) || enabled ? TBSTATE_ENABLED : 0;
      button.fsStyle =
          MenuHasCommand(item) ? BTNS_DROPDOWN | BTNS_AUTOSIZE : BTNS_WHOLEDROPDOWN | BTNS_AUTOSIZE;
      break;
    case kToolBandLabel:
      button.fsState = 0;
      button.fsStyle = BTNS_SHOWTEXT;
      break;
    default:  // a separator, or the placeholder of a control window
      button.fsState = 0;
      button.fsStyle = BTNS_SEP;
      break;
  }
  if (kind == kToolBandButton || kind == kToolBandMenu) {
    bool caption_shown = button.iString >= 0 && (item->GetStyle() & kToolBandShowCaption) != 0;
    if (caption_shown || button.iBitmap == I_IMAGENONE || image_menu) {
      button.fsStyle |= BTNS_SHOWTEXT;
    }
    if (kind == kToolBandButton && item->IsToggle()) button.fsStyle |= BTNS_CHECK;
  }
  InsertButton(button, visible_index, item);

  if (kind == kToolBandMenu && image_menu) {
    item->SetWidth(images_->MeasureImageMenuWidth(GetParent(toolbar), item));
  } else if (kind == kToolBandMenu || kind == kToolBandButton) {
    RECT rect;
    if (SendMessageA(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(visible_index),
                     reinterpret_cast<LPARAM>(&rect)) != FALSE) {
      item->SetWidth(rect.right - rect.left);
    }
  } else if (kind == kToolBandLabel) {
    item->SetWidth(CToolBandImages::MeasureLabelWidth(toolbar, font_, item));
  }

  if (HIWORD(SendMessageA(toolbar, TB_GETBUTTONSIZE, 0, 0)) != kButtonHeight) {
    SetVerticalPadding(-2);
    SendMessageA(toolbar, TB_DELETEBUTTON, static_cast<WPARAM>(visible_index), 0);
    InsertButton(button, visible_index, item);
  }
  PostSizeOnce();
}

void CToolBandCtrl::InsertButton(const TBBUTTON& button, int index, CToolBandItem* item) {
  HWND toolbar = hwnd();
  SendMessageA(toolbar, TB_INSERTBUTTONA, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(&button));
  // Pressed after every insertion, a re-insertion included: the TBBUTTON
  // does not carry the pressed state.
  if (item->GetKind() == kToolBandButton && item->ShowsPressed()) {
    SendMessageA(toolbar, TB_CHECKBUTTON, static_cast<WPARAM>(button.idCommand),
                 MAKELPARAM(TRUE, 0));
  }
}

void CToolBandCtrl::DeleteButton(CToolBandItem* item) {
  LRESULT index = SendMessageA(hwnd(), TB_COMMANDTOINDEX, static_cast<WPARAM>(item->GetId()), 0);
  if (index >= 0) SendMessageA(hwnd(), TB_DELETEBUTTON, static_cast<WPARAM>(index), 0);
}

void CToolBandCtrl::PostSizeOnce() {
  if (size_pending_) return;
  size_pending_ = true;
  RECT client;
  GetClientRect(hwnd(), &client);
  PostMessageA(hwnd(), WM_SIZE, 0,
               MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
}

void CToolBandCtrl::SetVerticalPadding(int pad) {
  TBMETRICS metrics;
  metrics.dwMask = TBMF_PAD;
  SendMessageA(hwnd(), TB_GETMETRICS, 0, reinterpret_cast<LPARAM>(&metrics));
  metrics.cyPad = pad;  // the horizontal padding kept
  SendMessageA(hwnd(), TB_SETMETRICS, 0, reinterpret_cast<LPARAM>(&metrics));
}

void CToolBandCtrl::LayoutItems(int width) {
  if (width == -1) {
    RECT client;
    GetClientRect(hwnd(), &client);
    width = client.right;
  }
  if (width <= 0) return;
  int total = 0;
  int auto_sized = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    CToolBandItem* item = items_.at(i);
    if (item->IsHidden()) continue;
    total += LaidOutWidth(item);
    if (item->IsAutoSize()) ++auto_sized;
  }
  int share = auto_sized > 0 && width > total ? (width - total) / auto_sized : 0;
  int x = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    CToolBandItem* item = items_.at(i);
    if (item->IsHidden()) continue;
    int item_width = LaidOutWidth(item) + (item->IsAutoSize() ? share : 0);
    item->Move(x, item_width);
    TBBUTTONINFOA info;
    info.dwMask = TBIF_SIZE;
    info.cx = static_cast<WORD>(item_width);
    SendMessageA(hwnd(), TB_SETBUTTONINFOA, static_cast<WPARAM>(item->GetId()),
                 reinterpret_cast<LPARAM>(&info));
    x += item_width;
  }
  SetBandIdealWidth(std::max(width, total));
}

void CToolBandCtrl::SetLayoutItemVisible(int layout_index, bool visible) {
  int layout = 0;
  int shown = 0;  // the buttons before the item
  for (size_t i = 0; i < items_.size(); ++i) {
    CToolBandItem* item = items_.at(i);
    bool run_time = (item->GetFlags() & kToolBandAddedAtRunTime) != 0;
    if (!run_time && layout == layout_index) {
      if (!visible && !item->IsHidden()) {
        item->SetFlags(kToolBandHidden);
        DeleteButton(item);
      } else if (visible && item->IsHidden()) {
        DWORD flags = item->GetFlags() & ~kToolBandHidden;
        item->SetFlags(kToolBandClearFlags);
        item->SetFlags(flags);
        AddToolbarButton(item, shown);
      }
      return;
    }
    if (!run_time) ++layout;
    if (!item->IsHidden()) ++shown;
  }
}
