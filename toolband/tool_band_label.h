#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_LABEL_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_LABEL_H_

// A label: a static text over its placeholder, showing its command's
// caption, else its own. The toolbar shows through it (a transparent
// background and no brush), and the toolbar draws nothing of the label's
// own button. It takes no focus.

#include "toolband/tool_band_windowed_item.h"
#include "toolband/window_subclass.h"

class CToolBandLabel;

class CToolBandLabelCtrl : public CWindowSubclass {
 public:
  CToolBandLabelCtrl() = default;
  ~CToolBandLabelCtrl() override { DestroySubclassedWindow(); }

 private:
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
};

class CToolBandLabel : public CToolBandWindowedItem {
 public:
  CToolBandLabel(IToolBandCommand* command, const char* caption)
      : CToolBandWindowedItem(command, caption) {}

  ToolBandItemKind GetKind() override { return kToolBandLabel; }
  bool AttachToToolbar(CToolBandCtrl* toolbar, int id) override;
  void Move(int x, int width) override;
  void OnCaptionChanged() override;

 protected:
  CWindowSubclass& control() override { return control_; }

 private:
  // 4 pixels from the top of a band 22 high.
  int LabelOffset() { return GetHeight() >= 15 ? GetHeight() / 2 - 7 : 0; }

  CToolBandLabelCtrl control_;
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_LABEL_H_
