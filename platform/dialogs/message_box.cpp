#include "platform/dialogs/message_box.h"

#include <algorithm>

#include "platform/base/last_error.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/dialogs/modal_owner.h"

std::vector<int> MessageBoxButtons(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OK:
      return {IDOK};
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
      return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default:
      return {};
  }
}

const char* MessageBoxButtonName(int id) {
  struct ButtonName {
    int id;
    const char* name;
  };
  static constexpr ButtonName kButtonNames[] = {
      {IDOK, "ok"},       {IDCANCEL, "cancel"}, {IDABORT, "abort"},
      {IDRETRY, "retry"}, {IDIGNORE, "ignore"}, {IDYES, "yes"},
      {IDNO, "no"},       {IDTRYAGAIN, "try"},  {IDCONTINUE, "continue"},
  };
  for (const ButtonName& button : kButtonNames) {
    if (button.id == id) return button.name;
  }
  return "?";
}

int MessageBoxDismissAnswer(UINT type) {
  std::vector<int> buttons = MessageBoxButtons(type);
  for (int preferred : {IDCANCEL, IDNO}) {
    if (std::find(buttons.begin(), buttons.end(), preferred) != buttons.end()) return preferred;
  }
  return buttons.empty() ? 0 : buttons.front();
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  std::vector<int> buttons = MessageBoxButtons(type);
  if (buttons.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  MessageBoxRequest request{owner, text != nullptr ? text : "",
                            caption != nullptr ? caption : "Error", type};
  ModalOwner modal(owner);
  int answer = CurrentDialogService().ShowMessageBox(request);
  // No user can press a button the box does not have.
  if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end()) {
    answer = MessageBoxDismissAnswer(type);
  }
  return answer;
}
