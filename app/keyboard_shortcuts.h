#ifndef SNAPVINE_APP_KEYBOARD_SHORTCUTS_H_
#define SNAPVINE_APP_KEYBOARD_SHORTCUTS_H_

// The view page's keyboard shortcuts: which key, with Shift and Ctrl as they
// are when it arrives, starts which of the band's actions.
//
//   Enter                play or stop (the Play button's action)
//   Left, Right          previous, next picture
//   Delete               delete the picture
//   Ctrl+Left, Right     previous, next gallery
//   Ctrl+Delete,
//   Shift+Delete         delete the gallery
//   Ctrl+Shift+Left,
//   Right                first, last gallery
//   Ctrl+Shift+F         fit pictures to the window, or not
//
// Every other key or combination (Shift with Left, Right or Enter among
// them) starts nothing.
//
// Threads: the user-interface thread whose key arrives.

#include "platform/win/win_types.h"

enum class ShortcutAction {
  kNone,
  kPlayToggle,
  kPreviousPicture,
  kNextPicture,
  kDeletePicture,
  kPreviousGallery,
  kNextGallery,
  kDeleteGallery,
  kFirstGallery,
  kLastGallery,
  kToggleFitToWindow,
};

// The table above.
ShortcutAction ShortcutFor(WPARAM virtual_key, bool shift, bool ctrl);

// The shortcut a keyboard hook call starts: only for a key being pressed
// (HC_ACTION, bit 31 of `key_data` clear), without Alt (bit 29 clear),
// while the browser's document window (class "Internet Explorer_Server")
// has the keyboard focus; Shift and Ctrl are read from the keyboard's
// state. kNone otherwise.
ShortcutAction ShortcutForKeyEvent(int code, WPARAM virtual_key, LPARAM key_data);

#endif  // SNAPVINE_APP_KEYBOARD_SHORTCUTS_H_
