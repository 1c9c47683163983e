/*
 * Shows the layout records as an owner-drawn check list and turns the checks back into hidden
 * flags. Opening the dialog loads the records into records_, and FillList stores a record's index
 * as the item data of its entry. On OK that index leads from the entry back to its record, so
 * records_ must keep its order and size while the dialog is open.
 */
#include "toolband/tool_band_customize_dlg.h"

#include <string>

#include "platform/win/button.h"
#include "platform/win/list_box.h"
#include "platform/win/message_queue.h"
#include "platform/win/window.h"
#include "toolband/customized_layout.h"

namespace {

DialogTemplate CustomizeTemplate() {
  DialogTemplate t;
  t.caption = "Customize";
  t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 231;
  t.cy = 142;
  t.font_face = "MS Shell Dlg";
  t.font_points = 8;
  t.items = {
      {kCustomizeListId, WC_LISTBOXA, "",
       LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
           WS_BORDER | WS_TABSTOP,
       7, 7, 157, 128},
      {IDOK, WC_BUTTONA, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 174, 104, 50, 14},
      {IDCANCEL, WC_BUTTONA, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 174, 121, 50, 14},
  };
  return t;
}

// The list's text for a top-level record; none for a record not listed.
std::optional<std::string> EntryText(const ToolBandLayoutRecord& record) {
  const std::optional<std::string>& caption = record.caption;
  switch (record.kind) {
    case kToolBandSeparator:
      return " (separator)";
    case kToolBandLabel:
      return caption ? " " + *caption : " (label)";
    case kToolBandButton:
    case kToolBandEdit:
    case kToolBandReadOnly:
    case kToolBandComboBox:
      // Without a caption the command is the text, so a record of these kinds needs one or the
      // other.
      return " " + (caption ? *caption : *record.command);
    case kToolBandMenu:
      if ((record.flags & kToolBandImageMenu) != 0) return std::nullopt;
      return caption ? " " + *caption : " (menu)";
    default:
      return std::nullopt;
  }
}

}  // namespace

CToolBandCustomizeDlg::CToolBandCustomizeDlg(IToolBandHost* host, HWND parent)
    : CDialog(CustomizeTemplate(), parent), host_(host) {}

BOOL CToolBandCustomizeDlg::OnInitDialog() {
  HWND list = GetDlgItem(kCustomizeListId);
  SendMessageA(list, CLB_SETCHECKSTYLE, BS_AUTOCHECKBOX, 0);
  records_ = LoadCustomizedLayout(host_);
  if (records_) FillList(list);
  return TRUE;
}

void CToolBandCustomizeDlg::FillList(HWND list) {
  // Stepping by sibling passes over what a menu holds, and a closing record ends the walk, so i
  // can jump by more than one.
  for (size_t i = 0; i < records_->size() && !(*records_)[i].IsClosing();
       i = NextLayoutSibling(*records_, i)) {
    const ToolBandLayoutRecord& record = (*records_)[i];
    std::optional<std::string> text = EntryText(record);
    if (!text) continue;
    const LRESULT entry =
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text->c_str()));
    // LB_ADDSTRING reports failure as a negative number, which must not be used as an entry
    // position.
    if (entry < 0) continue;
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(entry), static_cast<LPARAM>(i));
    SendMessageA(list, CLB_SETCHECK, static_cast<WPARAM>(entry),
                 record.IsHidden() ? BST_UNCHECKED : BST_CHECKED);
  }
}

void CToolBandCustomizeDlg::OnOK() {
  if (records_) {
    HWND list = GetDlgItem(kCustomizeListId);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT entry = 0; entry < count; ++entry) {
      const auto index =
          static_cast<size_t>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(entry), 0));
      // A failed LB_GETITEMDATA gives -1, which becomes a huge size_t and is skipped here.
      if (index >= records_->size()) continue;
      const bool checked =
          SendMessageA(list, CLB_GETCHECK, static_cast<WPARAM>(entry), 0) == BST_CHECKED;
      DWORD& flags = (*records_)[index].flags;
      // Only the hidden bit changes; the record's other flags are saved as they were loaded.
      flags = checked ? flags & ~kToolBandHidden : flags | kToolBandHidden;
    }
    applied_ = SaveCustomizedLayout(*records_, host_);
  }
  // Runs whether or not the save worked, so IDOK alone does not mean the copy was written;
  // applied() tells that.
  CDialog::OnOK();
}
