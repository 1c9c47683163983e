/*
 * Turns the live state of toolbar windows into a flat list of plain items, then describes those
 * items or picks one by what a person types. ReadToolbarItems asks each toolbar for its buttons,
 * lets ReadControl overwrite what a control window decides, adds the leftover child windows and
 * numbers the result last. The other functions work on that snapshot alone and send no messages,
 * so a later change on screen shows only after another read. Item pointers they return point into
 * the caller's vector and last only while it stays unchanged.
 */
#include "host/toolbar_view.h"

#include <set>

#include "host/command_words.h"
#include "platform/base/ascii.h"
#include "platform/win/combo_box.h"
#include "platform/win/edit.h"
#include "platform/win/message_queue.h"
#include "platform/win/toolbar.h"
#include "platform/win/window.h"
#include "platform/win/window_text.h"

namespace {

// Replaces the button's enabled, hidden and kind with the control's own, since a separator's state
// says nothing about the window lying over it. The checked flag, caption and tooltip stay as the
// caller set them.
void ReadControl(HWND control, ToolbarItem* item) {
  item->control = control;
  item->enabled = IsWindowEnabled(control) != FALSE;
  // A window also counts as invisible while a parent is hidden, so a control reads as hidden when
  // its toolbar is.
  item->hidden = IsWindowVisible(control) == FALSE;
  item->text = WindowText(control);
  if (IsWindowClass(control, "Edit")) {
    item->kind = (GetWindowLongPtrA(control, GWL_STYLE) & ES_READONLY) != 0
                     ? ToolbarItemKind::kReadOnly
                     : ToolbarItemKind::kEdit;
  } else if (IsWindowClass(control, "Static")) {
    item->kind = ToolbarItemKind::kLabel;
  } else if (IsWindowClass(control, "ComboBox")) {
    item->kind = ToolbarItemKind::kComboBox;
    LRESULT count = SendMessageA(control, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      item->entries.push_back(
          ControlEntryText(control, CB_GETLBTEXTLEN, CB_GETLBTEXT, static_cast<WPARAM>(i)));
    }
    // CB_GETCURSEL counts from 0 and gives CB_ERR, -1, when nothing is selected, the same as the
    // field's default.
    item->selected = static_cast<int>(SendMessageA(control, CB_GETCURSEL, 0, 0));
  } else {
    item->kind = ToolbarItemKind::kControl;
  }
}

// By ToolbarItemKind, in its order.
constexpr const char* kKindNames[] = {"button", "toggle",    "menu",  "separator", "label",
                                      "edit",   "read-only", "combo", "control"};

// Catches a kind added without a name, as long as kControl stays the last enumerator. It can't
// notice names in the wrong order.
static_assert(sizeof(kKindNames) / sizeof(kKindNames[0]) ==
              static_cast<size_t>(ToolbarItemKind::kControl) + 1);

const char* KindName(ToolbarItemKind kind) { return kKindNames[static_cast<size_t>(kind)]; }

bool IsWindowed(ToolbarItemKind kind) {
  return kind == ToolbarItemKind::kLabel || kind == ToolbarItemKind::kEdit ||
         kind == ToolbarItemKind::kReadOnly || kind == ToolbarItemKind::kComboBox ||
         kind == ToolbarItemKind::kControl;
}

}  // namespace

std::vector<ToolbarItem> ReadToolbarItems(const std::vector<HWND>& toolbars) {
  std::vector<ToolbarItem> items;
  for (HWND toolbar : toolbars) {
    std::set<HWND> placed;
    LRESULT count = SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0);
    for (LRESULT index = 0; index < count; ++index) {
      TBBUTTON button;
      if (SendMessageA(toolbar, TB_GETBUTTON, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(&button)) == FALSE) {
        continue;
      }
      ToolbarItem item;
      item.toolbar = toolbar;
      item.command = button.idCommand;
      item.enabled = (button.fsState & TBSTATE_ENABLED) != 0;
      item.checked = (button.fsState & TBSTATE_CHECKED) != 0;
      item.hidden = (button.fsState & TBSTATE_HIDDEN) != 0;
      if ((button.fsStyle & (BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN)) != 0) {
        item.kind = ToolbarItemKind::kMenu;
      } else if ((button.fsStyle & BTNS_SEP) != 0) {
        item.kind = ToolbarItemKind::kSeparator;
      } else if ((button.fsStyle & BTNS_CHECK) != 0) {
        item.kind = ToolbarItemKind::kToggle;
      }
      if ((button.fsStyle & BTNS_SEP) == 0) {
        std::string text = ControlEntryText(toolbar, TB_GETBUTTONTEXTA, TB_GETBUTTONTEXTA,
                                            static_cast<WPARAM>(button.idCommand));
        item.tooltip = ToolbarTooltipText(toolbar, button.idCommand);
        // The text lands in one field only: a button with a tooltip keeps its caption empty, so
        // its line doesn't show the text twice.
        if (item.tooltip.empty()) item.caption = text;
      }
      // Id 0 is not looked up, so a child whose id is 0 is left to the second loop.
      HWND control = button.idCommand != 0 ? GetDlgItem(toolbar, button.idCommand) : nullptr;
      if (control != nullptr && GetParent(control) == toolbar) {
        ReadControl(control, &item);
        // Keeps the second loop from listing this window again. Another child with the same id is
        // not recorded here and gets an item of its own there.
        placed.insert(control);
      }
      items.push_back(std::move(item));
    }
    // Control windows that sit on no button of their own.
    for (HWND child = GetWindow(toolbar, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      if (placed.count(child) != 0) continue;
      ToolbarItem item;
      item.toolbar = toolbar;
      item.command = GetDlgCtrlID(child);
      ReadControl(child, &item);
      items.push_back(std::move(item));
    }
  }
  // Numbering waits until every toolbar is read, so skipped buttons leave no gaps and number - 1
  // is the index, as FindToolbarItem expects.
  for (size_t i = 0; i < items.size(); ++i) items[i].number = static_cast<int>(i) + 1;
  return items;
}

std::string DescribeToolbarItem(const ToolbarItem& item) {
  std::string line = std::to_string(item.number) + "  " + KindName(item.kind) + " #" +
                     std::to_string(item.command);
  if (!item.caption.empty()) line += " " + QuoteWord(item.caption);
  if (!item.tooltip.empty()) line += " (tooltip " + QuoteWord(item.tooltip) + ")";
  // An empty field still gets its text "" here, while a combo box's text is held back below unless
  // it adds something.
  if (IsWindowed(item.kind) && item.kind != ToolbarItemKind::kComboBox) {
    line += " text " + QuoteWord(item.text);
  }
  if (item.kind == ToolbarItemKind::kComboBox) {
    line += " [";
    for (size_t i = 0; i < item.entries.size(); ++i) {
      line += (i > 0 ? ", " : "") + QuoteWord(item.entries[i]);
    }
    line += "]";
    // Covers both -1 and an index past the entries read. The printed position counts from 1, so
    // selected 1 of two entries gives "selected 2".
    if (item.selected >= 0 && static_cast<size_t>(item.selected) < item.entries.size()) {
      line += " selected " + std::to_string(item.selected + 1);
    } else {
      line += " none selected";
    }
    // A fixed list's text is its selected entry; an editable one's is typed.
    bool shows_entry = item.selected >= 0 &&
                       static_cast<size_t>(item.selected) < item.entries.size() &&
                       item.entries[static_cast<size_t>(item.selected)] == item.text;
    if (!item.text.empty() && !shows_entry) line += " text " + QuoteWord(item.text);
  }
  if (item.kind != ToolbarItemKind::kSeparator && !item.enabled) line += " disabled";
  if (item.checked) line += " checked";
  if (item.hidden) line += " hidden";
  return line;
}

std::string ToolbarItemName(const ToolbarItem& item) {
  if (!item.caption.empty()) return item.caption;
  if (!item.tooltip.empty()) return item.tooltip;
  return item.text;
}

const ToolbarItem* FindToolbarItem(const std::vector<ToolbarItem>& items, const std::string& name,
                                   std::string* error) {
  unsigned number = 0;
  // A numeric name is settled here, found or not: a button captioned "5" can't be reached by that
  // caption, only by its number or #id. The lower bound keeps 0 from wrapping round in number - 1.
  if (ParseNumber(name, &number)) {
    if (number >= 1 && number <= items.size()) return &items[number - 1];
    *error = "there is no item " + name + " (the toolbar has " + std::to_string(items.size()) + ")";
    return nullptr;
  }
  if (name.size() > 1 && name[0] == '#' && ParseNumber(name.substr(1), &number)) {
    for (const ToolbarItem& item : items) {
      // Ids may repeat across toolbars; the first in list order wins.
      if (item.command == static_cast<int>(number)) return &item;
    }
    *error = "no toolbar item has the command id " + name.substr(1);
    return nullptr;
  }
  // The exact pass covers the whole list first, so an exact match late in the list beats an
  // earlier one that differs in case.
  for (bool exact : {true, false}) {
    for (const ToolbarItem& item : items) {
      for (const std::string* text : {&item.caption, &item.tooltip}) {
        // Without this, an empty name would match the first item that lacks a caption or tooltip.
        if (text->empty()) continue;
        if (exact ? *text == name : EqualsIgnoringAsciiCase(*text, name)) return &item;
      }
    }
  }
  struct KindWord {
    const char* word;
    ToolbarItemKind kind;
  };
  constexpr KindWord kKindWords[] = {{"combo", ToolbarItemKind::kComboBox},
                                     {"edit", ToolbarItemKind::kEdit},
                                     {"menu", ToolbarItemKind::kMenu},
                                     {"label", ToolbarItemKind::kLabel}};
  // The kind words come after captions and tooltips, so a button captioned "Menu" is found before
  // the first drop-down. With no status box, control runs on to the error.
  if (EqualsIgnoringAsciiCase(name, "status")) {
    if (const ToolbarItem* status = FindStatusBox(items)) return status;
  }
  for (const KindWord& kind : kKindWords) {
    if (!EqualsIgnoringAsciiCase(name, kind.word)) continue;
    for (const ToolbarItem& item : items) {
      if (item.kind == kind.kind) return &item;
    }
  }
  *error = items.empty() ? "no band shows a toolbar"
                         : "no toolbar item is named " + QuoteWord(name) +
                               " (give its number, #id, caption or tooltip; see \"toolbar\")";
  return nullptr;
}

const ToolbarItem* FindStatusBox(const std::vector<ToolbarItem>& items) {
  // Kind is the outer loop, so a read-only field at the end still beats an edit control at the
  // start. Hidden and disabled items count too.
  for (ToolbarItemKind kind :
       {ToolbarItemKind::kReadOnly, ToolbarItemKind::kEdit, ToolbarItemKind::kLabel}) {
    for (const ToolbarItem& item : items) {
      if (item.kind == kind) return &item;
    }
  }
  return nullptr;
}
