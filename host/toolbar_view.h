#ifndef SNAPVINE_HOST_TOOLBAR_VIEW_H_
#define SNAPVINE_HOST_TOOLBAR_VIEW_H_

// What a person sees of a band's toolbar, read only through the controls'
// own messages, so that it works for any band: the buttons of each toolbar
// control (TB_BUTTONCOUNT, TB_GETBUTTON, TB_GETBUTTONTEXTA and the
// tooltip), and the control windows a band places over its separator
// buttons (a child of the toolbar whose control id is the button's command
// id): edit fields, read-only boxes, labels and combo boxes, with their text,
// entries and selection (WM_GETTEXT, CB_GETCOUNT, CB_GETLBTEXT,
// CB_GETCURSEL).
//
// Items are numbered from 1 across all the toolbars of a window, in order.
//
// Threads: the toolbars' user-interface thread.

#include <string>
#include <vector>

#include "platform/win/win_types.h"

enum class ToolbarItemKind {
  kButton,
  kToggle,     // a check button
  kMenu,       // a drop-down button
  kSeparator,  // a separator with no control over it
  kLabel,      // a static control
  kEdit,
  kReadOnly,  // a read-only edit control
  kComboBox,
  kControl,  // a control window of another class
};

struct ToolbarItem {
  int number = 0;
  HWND toolbar = nullptr;
  int command = 0;  // the button's command id (the control's id)
  ToolbarItemKind kind = ToolbarItemKind::kButton;
  std::string caption;  // the text shown on the button
  std::string tooltip;  // the text of a button whose text does not show
  bool enabled = false;
  bool checked = false;
  bool hidden = false;
  HWND control = nullptr;            // the control window, for the windowed kinds
  std::string text;                  // the control's text
  std::vector<std::string> entries;  // a combo box's
  int selected = -1;                 // a combo box's selection
};

// The items of `toolbars`, in order.
std::vector<ToolbarItem> ReadToolbarItems(const std::vector<HWND>& toolbars);

// One line: number, kind, command id, text, entries and state.
std::string DescribeToolbarItem(const ToolbarItem& item);

// The text a person names the item by: its caption, else its tooltip, else
// its control's text.
std::string ToolbarItemName(const ToolbarItem& item);

// The item a person means by `name`: its number; "#" and its command id;
// its caption or tooltip (exactly, then ignoring case); or the first
// "combo", "edit", "status" (see FindStatusBox), "menu" or "label". Null,
// with the reason in `error`, when no item is meant.
const ToolbarItem* FindToolbarItem(const std::vector<ToolbarItem>& items, const std::string& name,
                                   std::string* error);

// The Status box: the first read-only edit control, else the first edit
// control, else the first label. Null when there is none.
const ToolbarItem* FindStatusBox(const std::vector<ToolbarItem>& items);

#endif  // SNAPVINE_HOST_TOOLBAR_VIEW_H_
