#include "toolband/tool_band_item.h"

#include "platform/win/gdi_objects.h"
#include "platform/win/load_image.h"
#include "platform/win/message_queue.h"
#include "platform/win/toolbar.h"
#include "toolband/module_instance.h"
#include "toolband/tool_band_ctrl.h"

CToolBandItem::CToolBandItem(IToolBandCommand* command, const char* caption)
    : command_(command), flags_(command != nullptr ? 0 : kToolBandNoCommand) {
  if (caption != nullptr) caption_ = caption;
  if (command_ != nullptr) command_->AddListener(this);
}

CToolBandItem::~CToolBandItem() {
  if (command_ != nullptr) command_->RemoveListener(this);
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

void CToolBandItem::SetStyle(int style) {
  style_ = style;
  if (toolbar_ != nullptr) toolbar_->LayoutItems(-1);
}

void CToolBandItem::SetFlags(DWORD flags) {
  flags_ = flags == kToolBandClearFlags ? 0 : flags_ | flags;
  if (toolbar_ != nullptr) toolbar_->LayoutItems(-1);
}

void CToolBandItem::SetHeight(int height) {
  height_ = height;
  y_offset_ = height >= 23 ? (height - 22) / 2 : 0;
  if (toolbar_ != nullptr) toolbar_->LayoutItems(-1);
}

bool CToolBandItem::AttachToMenu(CToolBandCtrl* toolbar, HMENU menu, int position, int id) {
  toolbar_ = toolbar;
  menu_ = menu;
  id_ = id;
  return true;
}

bool CToolBandItem::AttachToToolbar(CToolBandCtrl* toolbar, int id) {
  toolbar_ = toolbar;
  id_ = id;
  return true;
}

CToolBandItem* CToolBandItem::FindById(int id) { return id == id_ ? this : nullptr; }

void CToolBandItem::Execute() {
  if (command_ != nullptr) command_->Invoke();
}

const char* CToolBandItem::GetCaption() {
  if (command_ != nullptr && command_->GetCaption() != nullptr) {
    caption_.clear();  // the command's caption wins from now on
    return command_->GetCaption();
  }
  return caption_.empty() ? nullptr : caption_.c_str();
}

const char* CToolBandItem::MenuEntryText() const {
  if (!caption_.empty()) return caption_.c_str();
  const char* command = command_ != nullptr ? command_->GetCaption() : nullptr;
  return command != nullptr ? command : "";
}

const char* CToolBandItem::GetTooltip() {
  return command_ != nullptr ? command_->GetTooltip() : nullptr;
}

void CToolBandItem::DropOwnImage() {
  image_id_ = 0;
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  bitmap_ = nullptr;
}

HBITMAP CToolBandItem::GetBitmap() {
  if (command_ != nullptr && command_->GetBitmap() != nullptr) {
    DropOwnImage();  // the command's image wins from now on
    return command_->GetBitmap();
  }
  if (image_id_ != 0 && bitmap_ == nullptr) {
    bitmap_ = LoadImageA(ToolBandModuleInstance(), MAKEINTRESOURCEA(static_cast<WORD>(image_id_)),
                         IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_VGACOLOR);
  }
  return bitmap_;
}

COLORREF CToolBandItem::GetTransparentColor() {
  return command_ != nullptr ? command_->GetTransparentColor() : 0;
}

int CToolBandItem::GetImageId() {
  if (command_ != nullptr && command_->GetImageId() != 0) {
    DropOwnImage();
    return command_->GetImageId();
  }
  return image_id_;
}

bool CToolBandItem::CommandEnabled() const { return command_ != nullptr && command_->IsEnabled(); }

bool CToolBandItem::ShowsPressed() const {
  return IsToggle() && command_ != nullptr && command_->IsChecked() && command_->IsEnabled();
}

void CToolBandItem::UpdateToolbarButton(bool state_only, BYTE style, bool enabled) {
  if (toolbar_ == nullptr) return;
  HWND toolbar = toolbar_->hwnd();
  WPARAM id = static_cast<WPARAM>(id_);
  TBBUTTONINFOA info;
  info.dwMask = TBIF_STATE;
  // A hidden item has no button to update; showing it builds one afresh.
  if (SendMessageA(toolbar, TB_GETBUTTONINFOA, id, reinterpret_cast<LPARAM>(&info)) < 0) return;
  if (!state_only) {
    info.dwMask = TBIF_IMAGE | TBIF_TEXT | TBIF_STATE | TBIF_STYLE;
    info.iImage = toolbar_->AddItemImage(this, true);
    bool no_image = info.iImage == I_IMAGENONE;
    const char* caption = GetCaption();
    info.pszText = const_cast<char*>(caption != nullptr ? caption : no_image ? "" : nullptr);
    info.fsStyle = style;
    if (((style_ & kToolBandShowCaption) != 0 && caption != nullptr) || no_image) {
      info.fsStyle |= BTNS_SHOWTEXT;
    }
  }
  info.fsState &= static_cast<BYTE>(~(TBSTATE_ENABLED | TBSTATE_CHECKED));
  if (enabled) {
    info.fsState |= TBSTATE_ENABLED;
    if (ShowsPressed()) info.fsState |= TBSTATE_CHECKED;
  }
  SendMessageA(toolbar, TB_SETBUTTONINFOA, id, reinterpret_cast<LPARAM>(&info));
  // A state cannot change the button's size; reading it back then would
  // take the share of spare width the layout gave it for its own width.
  if (state_only) return;
  RECT rect;
  if (SendMessageA(toolbar, TB_GETRECT, id, reinterpret_cast<LPARAM>(&rect)) == FALSE) return;
  int measured = rect.right - rect.left;
  // The update measured the button afresh, so an auto-size item has lost
  // its share of spare width even when its own width stayed.
  if (measured != width_ || IsAutoSize()) {
    width_ = measured;
    toolbar_->LayoutItems(-1);
  }
}
