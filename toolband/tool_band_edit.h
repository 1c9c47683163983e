#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_EDIT_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_EDIT_H_

// An edit field: a one-line text field over its placeholder. What the user
// types becomes the command's caption silently; Enter hands the text to the
// command (EnterText), which tells every listener. The field shows the
// command's caption and is enabled with the command; gaining the focus is
// told to the band's site.

#include "toolband/tool_band_windowed_item.h"
#include "toolband/window_subclass.h"

class CToolBandEdit;

class CToolBandEditCtrl : public CWindowSubclass {
 public:
  explicit CToolBandEditCtrl(CToolBandEdit* item) : item_(item) {}
  ~CToolBandEditCtrl() override { DestroySubclassedWindow(); }

 private:
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

  CToolBandEdit* const item_;
};

class CToolBandEdit : public CToolBandWindowedItem {
 public:
  // WS_CHILD, WS_VISIBLE, WS_TABSTOP, ES_MULTILINE, ES_AUTOHSCROLL: a
  // multi-line edit, so that Enter reaches it as a key.
  static constexpr DWORD kEditStyle = 0x50010084;

  explicit CToolBandEdit(IToolBandCommand* command) : CToolBandWindowedItem(command, nullptr) {}

  ToolBandItemKind GetKind() override { return kToolBandEdit; }
  bool AttachToToolbar(CToolBandCtrl* toolbar, int id) override;
  void Move(int x, int width) override { MoveEditField(x, width); }
  bool SetFocus() override;
  bool HasFocus() override;
  void OnEnabledChanged() override;
  void OnCaptionChanged() override;

  // What the control reports.
  void OnEnter();
  void OnFocusGained();
  void OnTextEdited();

 protected:
  CWindowSubclass& control() override { return control_; }

 private:
  CToolBandEditCtrl control_{this};
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_EDIT_H_
