// The band controller's keyboard shortcuts: the thread's keyboard hook and
// the action each shortcut starts while the view page is shown.

#include "app/band_controller.h"
#include "app/keyboard_shortcuts.h"
#include "app/product_commands.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

void CBandController::InstallKeyboardHook() {
  if (initialized_ && !detached_) CKeyboardHook::Install(this);
}

void CBandController::RemoveKeyboardHook() { CKeyboardHook::Remove(this); }

void CBandController::OnKeyEvent(int code, WPARAM virtual_key, LPARAM key_data) {
  if (!initialized_ || detached_ || !in_view_) return;
  switch (ShortcutForKeyEvent(code, virtual_key, key_data)) {
    case ShortcutAction::kNone:
      return;
    case ShortcutAction::kPlayToggle:
      return PlayToggle();
    case ShortcutAction::kPreviousPicture:
      return PreviousPicture();
    case ShortcutAction::kNextPicture:
      return NextPicture();
    case ShortcutAction::kDeletePicture:
      return DeletePicture();
    case ShortcutAction::kPreviousGallery:
      return PreviousGallery();
    case ShortcutAction::kNextGallery:
      return NextGallery();
    case ShortcutAction::kDeleteGallery:
      return DeleteGallery();
    case ShortcutAction::kFirstGallery:
      return FirstGallery();
    case ShortcutAction::kLastGallery:
      return LastGallery();
    case ShortcutAction::kToggleFitToWindow: {
      if (commands_.zoom == nullptr) return;
      const bool fit = !commands_.zoom->IsChecked();
      commands_.zoom->SetChecked(fit ? TRUE : FALSE);
      SetFitToWindow(fit);
      // The page goes back to its top, as after a new picture.
      if (HWND focus = GetFocus()) PostMessageA(focus, WM_VSCROLL, SB_TOP, 0);
      return;
    }
  }
}
