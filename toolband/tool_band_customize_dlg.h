#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_CUSTOMIZE_DLG_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_CUSTOMIZE_DLG_H_

// The Customize dialog: a check list of the toolbar's top-level items, read
// from the user's customized copy of the layout, with OK and Cancel. OK
// writes the checks back into the copy as the items' hidden marks; Cancel
// changes nothing. The leading image menu is not listed, so it cannot be
// hidden. Opened without a copy, the list is empty and OK writes nothing.
//
// Threads: the user-interface thread; the dialog is modal over the
// browser's frame window (dialog.h).

#include <optional>

#include "platform/dialogs/dialog.h"
#include "toolband/layout_record.h"

class IToolBandHost;

// The controls of the dialog.
constexpr int kCustomizeListId = 5001;

class CToolBandCustomizeDlg : public CDialog {
 public:
  // `host` (not owned) names where the copy is; `parent` owns the dialog.
  CToolBandCustomizeDlg(IToolBandHost* host, HWND parent);

  // Whether OK wrote the copy; read after DoModal.
  bool applied() const { return applied_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  // One entry per listed top-level record, checked when it is not hidden.
  void FillList(HWND list);

  IToolBandHost* const host_;
  std::optional<ToolBandLayout> records_;
  bool applied_ = false;
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_CUSTOMIZE_DLG_H_
