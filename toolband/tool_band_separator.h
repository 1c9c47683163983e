#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_SEPARATOR_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_SEPARATOR_H_

// A separator: a gap 6 pixels wide on the toolbar, or a separator line in a
// menu. It has no command and takes no other width.

#include "toolband/tool_band_item.h"

class CToolBandSeparator : public CToolBandItem {
 public:
  CToolBandSeparator();

  ToolBandItemKind GetKind() override { return kToolBandSeparator; }
  void SetWidth(int width) override {}
  // Puts a separator line at `position` of `menu` (-1: at its end).
  bool AttachToMenu(CToolBandCtrl* toolbar, HMENU menu, int position, int id) override;
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_SEPARATOR_H_
