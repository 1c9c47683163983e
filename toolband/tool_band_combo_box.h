#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_COMBO_BOX_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_COMBO_BOX_H_

// A combo box: a drop-down list of its command's entries over its
// placeholder, editable or a fixed list (kToolBandFixedList). Opening the
// list lets the command refill its entries first; choosing an entry, or
// Enter, hands the text to the command (EnterText). A choice made with the
// mouse gives the focus back to the browser; Enter in the text keeps it.
// Typing into an editable combo box sets the command's caption silently.
// The list is rebuilt only when the command's entries differ from it.

#include <string>

#include "toolband/tool_band_combo_ctrl.h"
#include "toolband/tool_band_windowed_item.h"

class CToolBandComboBox : public CToolBandWindowedItem {
 public:
  explicit CToolBandComboBox(IToolBandCommand* command) : CToolBandWindowedItem(command, nullptr) {}

  ToolBandItemKind GetKind() override { return kToolBandComboBox; }
  bool AttachToToolbar(CToolBandCtrl* toolbar, int id) override;
  void Move(int x, int width) override;
  bool SetFocus() override;
  bool HasFocus() override;
  void OnEnabledChanged() override;
  void OnCaptionChanged() override;
  void OnItemsChanged() override;

  // What the control reports.
  void OnFocusGained();
  void OnFocusLost();
  // The list is about to open: the command may refill it.
  void OnDropDownFill();
  void OnEnterText(const std::string& text, bool keep_focus);
  void OnTextEdited();

 protected:
  CWindowSubclass& control() override { return control_; }

 private:
  bool editable() const { return !control_.fixed_list(); }
  // Fills the list with the command's entries.
  void FillList(bool only_when_changed);

  CToolBandComboCtrl control_{this};
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_COMBO_BOX_H_
