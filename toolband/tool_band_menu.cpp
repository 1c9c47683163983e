/*
 * Keeps a list of entries and a Win32 popup menu in step, so that an entry's index in the list is
 * also its position in the popup. Either attach method creates the popup, and insertions are
 * refused until one has. Insertions go through InsertEntryAt and removals by item through Remove,
 * which change both sides. DropDown shows the popup and passes the choice on as a posted message,
 * while changes of caption, image or enabled state reach the toolbar button through
 * UpdateMenuButton.
 */
#include "toolband/tool_band_menu.h"

#include "platform/win/menu.h"
#include "platform/win/menu_tracking.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "platform/win/toolbar.h"
#include "toolband/tool_band_ctrl.h"

CToolBandMenu::~CToolBandMenu() {
  while (!entries_.empty()) entries_.Take(entries_.size() - 1);
  // A submenu still inside its parent's popup leaves this to the parent, because DestroyMenu also
  // destroys the submenus a menu contains.
  if (owns_popup_ && popup_ != nullptr) DestroyMenu(popup_);
}

bool CToolBandMenu::HasCommand() {
  return GetCommand() != nullptr && (GetFlags() & kToolBandNoCommand) == 0;
}

bool CToolBandMenu::AttachToToolbar(CToolBandCtrl* toolbar, int id) {
  CToolBandItem::AttachToToolbar(toolbar, id);
  popup_ = CreatePopupMenu();
  owns_popup_ = true;
  return popup_ != nullptr;
}

bool CToolBandMenu::AttachToMenu(CToolBandCtrl* toolbar, HMENU menu, int position, int id) {
  CToolBandItem::AttachToMenu(toolbar, menu, position, id);
  const char* text = MenuEntryText();
  popup_ = CreatePopupMenu();
  if (popup_ == nullptr) return false;
  submenu_ = true;
  UINT_PTR submenu = reinterpret_cast<UINT_PTR>(popup_);
  BOOL added = position < 0 ? AppendMenuA(menu, MF_POPUP, submenu, text)
                            : InsertMenuA(menu, static_cast<UINT>(position),
                                          MF_BYPOSITION | MF_POPUP, submenu, text);
  // Until it is added, the popup belongs to no parent, so it is destroyed here; the null handle
  // makes DropDown and InsertEntryAt refuse afterwards.
  if (added == FALSE) {
    DestroyMenu(popup_);
    popup_ = nullptr;
    return false;
  }
  return true;
}

CToolBandItem* CToolBandMenu::FindById(int id) {
  if (id == GetId()) return this;
  return entries_.FindById(id);
}

void CToolBandMenu::DropDown(const RECT& screen_rect) {
  if (popup_ == nullptr || toolbar() == nullptr) return;
  HWND toolbar_window = toolbar()->hwnd();
  // With TPM_RETURNCMD the call returns the chosen id, or 0 when the menu is dismissed, and sends
  // no WM_COMMAND itself.
  auto chosen =
      static_cast<UINT>(TrackPopupMenuEx(popup_, TPM_NONOTIFY | TPM_RETURNCMD, screen_rect.left,
                                         screen_rect.bottom, toolbar_window, nullptr));
  if (chosen != 0) PostMessageA(toolbar_window, WM_COMMAND, LOWORD(chosen), 0);
}

void CToolBandMenu::UpdateMenuButton(bool state_only) {
  if (submenu_) return;
  // The style the button was given: a split button with a command, else a
  // whole drop-down button, which stays one.
  BYTE style = HasCommand() ? BTNS_DROPDOWN | BTNS_AUTOSIZE : BTNS_WHOLEDROPDOWN | BTNS_AUTOSIZE;
  UpdateToolbarButton(state_only, style, !HasCommand() || CommandEnabled());
}

void CToolBandMenu::OnEnabledChanged() { UpdateMenuButton(true); }
void CToolBandMenu::OnImageChanged() { UpdateMenuButton(false); }
void CToolBandMenu::OnCaptionChanged() { UpdateMenuButton(false); }

bool CToolBandMenu::InsertEntryAt(std::unique_ptr<CToolBandItem> item, size_t index) {
  if (item == nullptr || toolbar() == nullptr || popup_ == nullptr) return false;
  ToolBandItemKind kind = item->GetKind();
  if (kind != kToolBandSeparator && kind != kToolBandButton && kind != kToolBandMenu) {
    return false;  // not an entry a menu can show; deleted on return
  }
  // Worked out before Insert makes the list longer: with three entries, index 3 gives -1 and
  // appends, while index 1 inserts at position 1.
  int position = index >= entries_.size() ? -1 : static_cast<int>(index);
  CToolBandItem* entry = entries_.Insert(std::move(item), index);
  int id = kind == kToolBandSeparator ? 0 : toolbar()->NextCommandId();
  if (!entry->AttachToMenu(toolbar(), popup_, position, id)) {
    // Takes the entry back out, or the indexes after it would no longer match the popup positions.
    entries_.Take(entries_.IndexOf(entry));
    return false;
  }
  return true;
}

bool CToolBandMenu::Append(std::unique_ptr<CToolBandItem> item) {
  return InsertEntryAt(std::move(item), entries_.size());
}

bool CToolBandMenu::InsertBefore(std::unique_ptr<CToolBandItem> item, CToolBandItem* existing) {
  size_t index = entries_.IndexOf(existing);
  // IndexOf gives the list's size for an item that is not in it.
  if (index == entries_.size()) return false;
  return InsertEntryAt(std::move(item), index);
}

bool CToolBandMenu::InsertAfter(std::unique_ptr<CToolBandItem> item, CToolBandItem* existing) {
  size_t index = entries_.IndexOf(existing);
  if (index == entries_.size()) return false;
  return InsertEntryAt(std::move(item), index + 1);
}

void CToolBandMenu::RemoveAll() {
  while (!entries_.empty()) Remove(entries_.at(0));
}

bool CToolBandMenu::Remove(CToolBandItem* item) {
  size_t index = entries_.IndexOf(item);
  if (index == entries_.size()) return false;
  // RemoveMenu detaches a submenu without destroying its popup, so ownership has to pass to the
  // submenu before Take lets the item go.
  if (popup_ != nullptr) RemoveMenu(popup_, static_cast<UINT>(index), MF_BYPOSITION);
  // Out of this popup, a submenu's popup is its own to destroy.
  if (auto* submenu = dynamic_cast<CToolBandMenu*>(item)) submenu->owns_popup_ = true;
  entries_.Take(index);
  return true;
}

std::vector<CToolBandItem*> CToolBandMenu::FindByCommandName(const char* name) {
  return entries_.FindByCommandName(name);
}
std::vector<CToolBandItem*> CToolBandMenu::FindByCaption(const char* caption) {
  return entries_.FindByCaption(caption);
}
std::vector<CToolBandItem*> CToolBandMenu::FindByImageId(int image_id) {
  return entries_.FindByImageId(image_id);
}
std::vector<CToolBandItem*> CToolBandMenu::GetAll() { return entries_.GetAll(); }
