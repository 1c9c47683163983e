#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_ITEM_KIND_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_ITEM_KIND_H_

// The kinds of toolbar items, their flag word and their style bits, with the
// values the layout document and the user's customized layout store.

#include "platform/base/types.h"

enum ToolBandItemKind : int {
  kToolBandSeparator = 0,
  kToolBandLabel = 1,
  kToolBandButton = 2,
  kToolBandEdit = 3,
  kToolBandReadOnly = 4,
  kToolBandComboBox = 5,
  kToolBandMenu = 6,
};

// Item flags.
// The item takes a share of the band's spare width.
constexpr DWORD kToolBandAutoSize = 0x00000001;
// A combo box whose text cannot be edited.
constexpr DWORD kToolBandFixedList = 0x00000002;
// A menu without a command that shows only its image.
constexpr DWORD kToolBandImageMenu = 0x00000004;
// A button (or menu) that shows its command's checked state.
constexpr DWORD kToolBandToggle = 0x00000008;
// Added at run time through an item container, not by the layout.
constexpr DWORD kToolBandAddedAtRunTime = 0x20000000;
// The layout named no command (the item is bound to "ToolBand.Nop"), or the
// item was made without one.
constexpr DWORD kToolBandNoCommand = 0x40000000;
// The item has no toolbar button and its control window is hidden.
constexpr DWORD kToolBandHidden = 0x80000000;
// SetFlags with this value clears every flag.
constexpr DWORD kToolBandClearFlags = 0xFFFFFFFF;

// Item style bits.
// The caption is shown on the button.
constexpr int kToolBandShowCaption = 0x1;
// The layout gave the item an image.
constexpr int kToolBandImageGiven = 0x2;

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_ITEM_KIND_H_
