#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_WINDOWED_ITEM_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_WINDOWED_ITEM_H_

// The base of the items that put a control window on the toolbar (label,
// edit, read-only, combo box): the toolbar keeps a placeholder button for
// the item and the item moves its control over it at every layout. The
// control window is a child of the toolbar whose control id is the item's
// command id; it is hidden while the item is.
//
// Ownership: the item owns its control object, which destroys the control
// window when the item goes first; the toolbar's destruction takes the
// control windows with it.

#include "toolband/tool_band_item.h"
#include "toolband/window_subclass.h"

class CToolBandWindowedItem : public CToolBandItem {
 public:
  // Also hides or shows the control once the item has an id.
  void SetFlags(DWORD flags) override;
  HWND GetControlWindow() override { return control().hwnd(); }

 protected:
  CToolBandWindowedItem(IToolBandCommand* command, const char* caption)
      : CToolBandItem(command, caption) {}

  // The object that subclasses the control window.
  virtual CWindowSubclass& control() = 0;
  const CWindowSubclass& control() const {
    return const_cast<CToolBandWindowedItem*>(this)->control();
  }

  // Makes the control window as a child of the toolbar, subclassed by
  // control(), and gives it the toolbar's font; false when it cannot be
  // made.
  bool CreateControl(DWORD ex_style, const char* class_name, DWORD style, int x, int y, int width,
                     int height);
  // Makes an edit field of `style` over the placeholder (see
  // MoveEditField).
  bool CreateEditField(DWORD style);
  // Hides the control of a hidden item.
  void HideIfHidden();
  // Places an edit field over the placeholder: 2 pixels in, the item's
  // height, its text 1 pixel down.
  void MoveEditField(int x, int width);
  // The control window's text.
  std::string ControlText() const;
  // The command's caption, or "" when it has none (or there is no command).
  std::string CommandCaption();
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_WINDOWED_ITEM_H_
