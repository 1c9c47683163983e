#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_MENU_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_MENU_H_

// A menu: a toolbar button that drops down a popup menu of entries, or a
// submenu inside another menu. Its entries are separators, buttons and
// menus, which it owns; it is their item container.
//
// A menu with a command is a split button (a click runs the command, the
// arrow opens the menu); a menu without one (flagged kToolBandNoCommand, or
// made without a command) opens on the whole button and is always enabled.
// Choosing an entry posts WM_COMMAND(entry id, 0) to the toolbar, which runs
// the entry once the message arrives.
//
// Ownership: the menu owns its entries and its popup menu, which is
// destroyed with the menu (a submenu's goes with its parent's popup).

#include <memory>
#include <vector>

#include "toolband/tool_band_item.h"
#include "toolband/tool_band_item_container.h"
#include "toolband/tool_band_item_list.h"

class CToolBandMenu : public CToolBandItem, public IToolBandItemContainer {
 public:
  CToolBandMenu(IToolBandCommand* command, const char* caption) : CToolBandItem(command, caption) {}
  // Deletes the entries, then the popup menu.
  ~CToolBandMenu() override;

  ToolBandItemKind GetKind() override { return kToolBandMenu; }
  IToolBandItemContainer* GetContainer() override { return this; }
  bool AttachToToolbar(CToolBandCtrl* toolbar, int id) override;
  bool AttachToMenu(CToolBandCtrl* toolbar, HMENU menu, int position, int id) override;
  CToolBandItem* FindById(int id) override;
  // Shows the popup menu below the button; a chosen entry is posted to the
  // toolbar, a dismissed menu posts nothing.
  void DropDown(const RECT& screen_rect) override;

  void OnEnabledChanged() override;
  void OnImageChanged() override;
  void OnCaptionChanged() override;

  // The entry container: entries are taken only while the menu is attached
  // to a toolbar, and only separators, buttons and menus; a refused item is
  // deleted. Entries are not flagged as added at run time.
  bool Append(std::unique_ptr<CToolBandItem> item) override;
  bool InsertBefore(std::unique_ptr<CToolBandItem> item, CToolBandItem* existing) override;
  bool InsertAfter(std::unique_ptr<CToolBandItem> item, CToolBandItem* existing) override;
  void RemoveAll() override;
  bool Remove(CToolBandItem* item) override;
  std::vector<CToolBandItem*> FindByCommandName(const char* name) override;
  std::vector<CToolBandItem*> FindByCaption(const char* caption) override;
  std::vector<CToolBandItem*> FindByImageId(int image_id) override;
  std::vector<CToolBandItem*> GetAll() override;

  // A menu without a command (see above).
  bool HasCommand();
  HMENU popup() const { return popup_; }
  bool is_submenu() const { return submenu_; }

 private:
  bool InsertEntryAt(std::unique_ptr<CToolBandItem> item, size_t index);
  // The toolbar-button update of a menu that is a toolbar button.
  void UpdateMenuButton(bool state_only);

  CToolBandItemList entries_;
  HMENU popup_ = nullptr;
  bool submenu_ = false;
  bool owns_popup_ = false;  // a submenu's popup belongs to its parent's popup
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_MENU_H_
