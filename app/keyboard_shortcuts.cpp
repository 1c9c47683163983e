#include "app/keyboard_shortcuts.h"

#include "platform/win/hooks.h"
#include "platform/win/key_state.h"
#include "platform/win/window.h"
#include "platform/win/window_text.h"

namespace {

constexpr char kDocumentWindowClass[] = "Internet Explorer_Server";
constexpr unsigned long kKeyUpBit = 1ul << 31;
constexpr unsigned long kAltBit = 1ul << 29;

struct Shortcut {
  WPARAM key;
  bool shift;
  bool ctrl;
  ShortcutAction action;
};

constexpr Shortcut kShortcuts[] = {
    {VK_RETURN, false, false, ShortcutAction::kPlayToggle},
    {VK_LEFT, false, false, ShortcutAction::kPreviousPicture},
    {VK_RIGHT, false, false, ShortcutAction::kNextPicture},
    {VK_DELETE, false, false, ShortcutAction::kDeletePicture},
    {VK_LEFT, false, true, ShortcutAction::kPreviousGallery},
    {VK_RIGHT, false, true, ShortcutAction::kNextGallery},
    {VK_DELETE, false, true, ShortcutAction::kDeleteGallery},
    {VK_DELETE, true, false, ShortcutAction::kDeleteGallery},
    {VK_LEFT, true, true, ShortcutAction::kFirstGallery},
    {VK_RIGHT, true, true, ShortcutAction::kLastGallery},
    {'F', true, true, ShortcutAction::kToggleFitToWindow},
};

bool IsDown(int virtual_key) { return (GetAsyncKeyState(virtual_key) & 0x8000) != 0; }

bool DocumentWindowHasFocus() {
  HWND focus = GetFocus();
  if (focus == nullptr) return false;
  return WindowClass(focus) == kDocumentWindowClass;
}

}  // namespace

ShortcutAction ShortcutFor(WPARAM virtual_key, bool shift, bool ctrl) {
  for (const Shortcut& shortcut : kShortcuts) {
    if (shortcut.key == virtual_key && shortcut.shift == shift && shortcut.ctrl == ctrl) {
      return shortcut.action;
    }
  }
  return ShortcutAction::kNone;
}

ShortcutAction ShortcutForKeyEvent(int code, WPARAM virtual_key, LPARAM key_data) {
  const unsigned long data = static_cast<unsigned long>(key_data);
  if (code != HC_ACTION || (data & kKeyUpBit) != 0 || (data & kAltBit) != 0) {
    return ShortcutAction::kNone;
  }
  if (!DocumentWindowHasFocus()) return ShortcutAction::kNone;
  return ShortcutFor(virtual_key, IsDown(VK_SHIFT), IsDown(VK_CONTROL));
}
