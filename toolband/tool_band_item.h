#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_ITEM_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_ITEM_H_

// A toolbar item: one element of the toolbar that binds a command to a
// toolbar button, a menu entry or a control window. The item listens to its
// command and keeps its display in step with the command's state; the
// user's action on it goes back to the command. The command never knows the
// item.
//
// IToolBandItem is the face of every item; CToolBandItem is the base of the
// seven kinds (separator, button and menu here; label, edit, read-only and
// combo box in their own files). An item is made with its command, given
// style, flags, width and image id by whoever builds it, and attached once:
// to the toolbar (AttachToToolbar) or to a menu (AttachToMenu), which gives
// it its command id.
//
// Ownership: the command is not owned and must outlive the item; the item
// adds itself to the command's listeners when it is made and removes itself
// when it is deleted. The toolbar or the menu that holds an item owns it.
// An item owns its own bitmap.
//
// Threads: the user-interface thread.

#include <string>

#include "platform/win/gdi_types.h"
#include "platform/win/win_types.h"
#include "toolband/tool_band_command.h"
#include "toolband/tool_band_command_listener.h"
#include "toolband/tool_band_item_kind.h"

class CToolBandCtrl;
class CToolBandItem;
class IToolBandItemContainer;

class IToolBandItem {
 public:
  virtual ~IToolBandItem() = default;

  virtual ToolBandItemKind GetKind() = 0;
  virtual CToolBandItem* GetItem() = 0;
  // Style bits (kToolBandShowCaption, kToolBandImageGiven).
  virtual void SetStyle(int style) = 0;
  // kToolBandClearFlags clears every flag; any other value is added to the
  // flags.
  virtual void SetFlags(DWORD flags) = 0;
  virtual void SetWidth(int width) = 0;
  // 22 is the band's height; a taller item sits (height - 22) / 2 lower.
  virtual void SetHeight(int height) = 0;
  // The item's own bitmap, used while its command has none.
  virtual void SetImageId(int image_id) = 0;
  // A menu's entries; null for the other kinds.
  virtual IToolBandItemContainer* GetContainer() = 0;
  virtual IToolBandCommand* GetCommand() = 0;
  // The control window of a label, edit, read-only or combo box; else null.
  virtual HWND GetControlWindow() = 0;
};

class CToolBandItem : public IToolBandItem, public CToolBandCommandListener {
 public:
  ~CToolBandItem() override;
  CToolBandItem(const CToolBandItem&) = delete;
  CToolBandItem& operator=(const CToolBandItem&) = delete;

  CToolBandItem* GetItem() override { return this; }
  // SetStyle, SetFlags and SetHeight lay the toolbar out again once the
  // item is attached.
  void SetStyle(int style) override;
  void SetFlags(DWORD flags) override;
  void SetWidth(int width) override { width_ = width; }
  void SetHeight(int height) override;
  void SetImageId(int image_id) override { image_id_ = image_id; }
  IToolBandItemContainer* GetContainer() override { return nullptr; }
  IToolBandCommand* GetCommand() override { return command_; }
  HWND GetControlWindow() override { return nullptr; }

  // Makes the item entry `position` (-1: the last) of `menu`, with command
  // id `id`; false when the item cannot be a menu entry.
  virtual bool AttachToMenu(CToolBandCtrl* toolbar, HMENU menu, int position, int id);
  // Makes the item part of `toolbar` with command id `id`; false when its
  // control window cannot be made (the item then has none).
  virtual bool AttachToToolbar(CToolBandCtrl* toolbar, int id);
  // Places the item's control window over its button, `width` wide from
  // `x`; nothing for kinds without a control window.
  virtual void Move(int x, int width) {}
  virtual void UpdateUI() {}
  // This item (or, for a menu, the entry) with command id `id`, or null.
  virtual CToolBandItem* FindById(int id);
  // The user chose the item: its command's Invoke.
  virtual void Execute();
  // The user pressed the item's drop-down arrow, whose button is
  // `screen_rect` on the screen.
  virtual void DropDown(const RECT& screen_rect) {}
  virtual int GetWidth() { return width_; }
  virtual int GetHeight() { return height_; }
  virtual bool IsAutoSize() { return (flags_ & kToolBandAutoSize) != 0; }
  // The command's caption when it has one, which then replaces the item's
  // own caption for good; else the item's own; null when neither.
  virtual const char* GetCaption();
  // The command's tooltip, or null without a command.
  virtual const char* GetTooltip();
  // The command's bitmap when it has one (which then drops the item's own
  // image for good), else the item's own, loaded on first use; null when
  // neither. Owned by the command or the item.
  virtual HBITMAP GetBitmap();
  // The command's transparent colour; 0 without a command.
  virtual COLORREF GetTransparentColor();
  // The command's image id when it has one (dropping the item's own image
  // for good), else the item's own.
  virtual int GetImageId();
  virtual DWORD GetFlags() { return flags_; }
  virtual int GetStyle() { return style_; }
  // The command id the toolbar gave the item; 0 before it is attached.
  virtual int GetId() { return id_; }
  // Gives the keyboard focus to the item; false for kinds that take none.
  virtual bool SetFocus() { return false; }
  virtual bool HasFocus() { return false; }

  bool IsHidden() const { return (flags_ & kToolBandHidden) != 0; }
  bool IsToggle() const { return (flags_ & kToolBandToggle) != 0; }
  // A toggle whose command is checked and enabled is shown pressed.
  bool ShowsPressed() const;
  // The toolbar the item is attached to, and its vertical offset in the
  // band.
  CToolBandCtrl* toolbar() const { return toolbar_; }
  int y_offset() const { return y_offset_; }

 protected:
  // Adds the item to `command`'s listeners; `command` may be null (the item
  // is then flagged kToolBandNoCommand). `caption` (may be null) is the
  // item's own caption.
  CToolBandItem(IToolBandCommand* command, const char* caption);

  // Whether the command is there and enabled.
  bool CommandEnabled() const;
  // The item's own caption, without asking the command.
  const std::string& own_caption() const { return caption_; }
  // The text of the item as a menu entry: its own caption while it has one,
  // else its command's, else "".
  const char* MenuEntryText() const;
  HMENU menu() const { return menu_; }

  // The toolbar-button update shared by buttons and menus: the state from
  // the command (enabled when `enabled`; checked for a pressed toggle) and,
  // unless `state_only`, the image, the text and `style` with
  // BTNS_SHOWTEXT by the caption rule. A full update measures the button
  // again and lays the toolbar out when its width changed. Nothing while
  // the item has no button.
  void UpdateToolbarButton(bool state_only, BYTE style, bool enabled);

 private:
  void DropOwnImage();

  CToolBandCtrl* toolbar_ = nullptr;
  HMENU menu_ = nullptr;
  IToolBandCommand* const command_;
  int style_ = 0;
  int y_offset_ = 0;
  int width_ = 0;
  int height_ = 22;
  DWORD flags_ = 0;
  int image_id_ = 0;
  HBITMAP bitmap_ = nullptr;
  std::string caption_;
  int id_ = 0;
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_ITEM_H_
