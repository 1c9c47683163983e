#ifndef SNAPVINE_PLATFORM_DIALOGS_MESSAGE_BOX_H_
#define SNAPVINE_PLATFORM_DIALOGS_MESSAGE_BOX_H_

// Message boxes in the Win32 shape, shown by the process's dialog service
// (dialog_service.h), and the command ids that dialogs and message boxes
// answer with.

#include <string>
#include <vector>

#include "platform/win/win_types.h"

// Answers of message boxes; the ids of a dialog's OK and Cancel buttons.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

// The buttons (one of these in MB_TYPEMASK).
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_CANCELTRYCONTINUE = 0x6;
constexpr UINT MB_TYPEMASK = 0xF;

// The icon.
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0xF0;

// The default button, and the modality.
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;

struct MessageBoxRequest {
  HWND owner = nullptr;
  std::string text;
  std::string caption;
  UINT type = MB_OK;
};

// The answers a box of `type` can give, in the order of its buttons; empty
// for a type with no such buttons.
std::vector<int> MessageBoxButtons(UINT type);

// The word a person answers button `id` with at a terminal: "ok", "cancel",
// "abort", "retry", "ignore", "yes", "no", "try" or "continue"; "?" for an
// id that is no button.
const char* MessageBoxButtonName(int id);

// What closing a box of `type` without choosing answers (its Cancel button,
// else No, else its first button); 0 for a type with no buttons.
int MessageBoxDismissAnswer(UINT type);

// Shows a modal message box and returns the answer chosen, one of the box's
// buttons. The owner's top-level window is disabled while the box is shown,
// and the thread's messages are dispatched meanwhile. A null caption shows
// "Error", as Win32's does; a null text is empty. 0, with
// ERROR_INVALID_PARAMETER as the last error, for a type with no buttons.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

#endif  // SNAPVINE_PLATFORM_DIALOGS_MESSAGE_BOX_H_
