#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_READ_ONLY_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_READ_ONLY_H_

// A read-only field: a text field over its placeholder that shows its
// command's caption and never a caret. It is skipped when the toolbar is
// activated by the keyboard; a click into it is told to the band's site.

#include "toolband/tool_band_windowed_item.h"
#include "toolband/window_subclass.h"

class CToolBandReadOnly;

class CToolBandReadOnlyCtrl : public CWindowSubclass {
 public:
  explicit CToolBandReadOnlyCtrl(CToolBandReadOnly* item) : item_(item) {}
  ~CToolBandReadOnlyCtrl() override { DestroySubclassedWindow(); }

 private:
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

  CToolBandReadOnly* const item_;
};

class CToolBandReadOnly : public CToolBandWindowedItem {
 public:
  // The edit field's style with ES_READONLY.
  static constexpr DWORD kReadOnlyStyle = 0x50010884;

  explicit CToolBandReadOnly(IToolBandCommand* command) : CToolBandWindowedItem(command, nullptr) {}

  ToolBandItemKind GetKind() override { return kToolBandReadOnly; }
  bool AttachToToolbar(CToolBandCtrl* toolbar, int id) override;
  void Move(int x, int width) override { MoveEditField(x, width); }
  bool HasFocus() override;
  void OnCaptionChanged() override;

  void OnFocusGained();

 protected:
  CWindowSubclass& control() override { return control_; }

 private:
  CToolBandReadOnlyCtrl control_{this};
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_READ_ONLY_H_
