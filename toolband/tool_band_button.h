#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_BUTTON_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_BUTTON_H_

// A button: a toolbar button, or an entry of a menu, showing its command's
// caption, image, enabled state and (for a toggle) checked state.
//
// On the toolbar a button is enabled while its command is; a toggle is shown
// pressed while its command is checked and enabled. In a menu the entry
// shows its own caption, else its command's, and is grayed while the
// command is disabled; a toggle entry is checked with its command.

#include "toolband/tool_band_item.h"

class CToolBandButton : public CToolBandItem {
 public:
  CToolBandButton(IToolBandCommand* command, const char* caption)
      : CToolBandItem(command, caption) {}

  ToolBandItemKind GetKind() override { return kToolBandButton; }
  bool AttachToMenu(CToolBandCtrl* toolbar, HMENU menu, int position, int id) override;

  // Brings the toolbar button up to date with the command: its state only,
  // or also its image, text and style.
  virtual void UpdateButton(bool state_only);

  void OnEnabledChanged() override;
  void OnImageChanged() override;
  void OnCaptionChanged() override;
  void OnCheckedChanged() override;

 private:
  bool in_menu() const { return menu() != nullptr; }
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_BUTTON_H_
