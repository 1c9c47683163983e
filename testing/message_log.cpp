#include "testing/message_log.h"

#include <algorithm>

#include "platform/base/ascii.h"
#include "platform/win/button.h"
#include "platform/win/combo_box.h"
#include "platform/win/custom_draw.h"
#include "platform/win/edit.h"
#include "platform/win/list_box.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "platform/win/notify.h"
#include "platform/win/owner_draw.h"
#include "platform/win/rebar.h"
#include "platform/win/reflection.h"
#include "platform/win/static_control.h"
#include "platform/win/toolbar.h"
#include "platform/win/window_text.h"

namespace testing_support {
namespace {

constexpr const char* kLogClass = "SnapvineMessageLog";

struct CodeName {
  const char* window_class;  // null: any class
  UINT code;
  const char* name;
};

// WM_COMMAND notification codes, by the sender's class.
const CodeName kCommandCodes[] = {
    {TOOLBARCLASSNAMEA, BN_CLICKED, "BN_CLICKED"},
    {WC_BUTTONA, BN_CLICKED, "BN_CLICKED"},
    {WC_BUTTONA, BN_SETFOCUS, "BN_SETFOCUS"},
    {WC_BUTTONA, BN_KILLFOCUS, "BN_KILLFOCUS"},
    {WC_EDITA, EN_SETFOCUS, "EN_SETFOCUS"},
    {WC_EDITA, EN_KILLFOCUS, "EN_KILLFOCUS"},
    {WC_EDITA, EN_CHANGE, "EN_CHANGE"},
    {WC_EDITA, EN_UPDATE, "EN_UPDATE"},
    {WC_EDITA, EN_MAXTEXT, "EN_MAXTEXT"},
    {WC_COMBOBOXA, CBN_SELCHANGE, "CBN_SELCHANGE"},
    {WC_COMBOBOXA, CBN_SETFOCUS, "CBN_SETFOCUS"},
    {WC_COMBOBOXA, CBN_KILLFOCUS, "CBN_KILLFOCUS"},
    {WC_COMBOBOXA, CBN_EDITCHANGE, "CBN_EDITCHANGE"},
    {WC_COMBOBOXA, CBN_EDITUPDATE, "CBN_EDITUPDATE"},
    {WC_COMBOBOXA, CBN_DROPDOWN, "CBN_DROPDOWN"},
    {WC_COMBOBOXA, CBN_CLOSEUP, "CBN_CLOSEUP"},
    {WC_COMBOBOXA, CBN_SELENDOK, "CBN_SELENDOK"},
    {WC_COMBOBOXA, CBN_SELENDCANCEL, "CBN_SELENDCANCEL"},
    {WC_LISTBOXA, LBN_SELCHANGE, "LBN_SELCHANGE"},
    {WC_LISTBOXA, LBN_SETFOCUS, "LBN_SETFOCUS"},
    {WC_LISTBOXA, LBN_KILLFOCUS, "LBN_KILLFOCUS"},
    {WC_LISTBOXA, CLBN_CHKCHANGE, "CLBN_CHKCHANGE"},
    {WC_STATICA, STN_CLICKED, "STN_CLICKED"},
};

const CodeName kNotifyCodes[] = {
    {nullptr, NM_CUSTOMDRAW, "NM_CUSTOMDRAW"},
    {nullptr, NM_CLICK, "NM_CLICK"},
    {nullptr, TBN_DROPDOWN, "TBN_DROPDOWN"},
};

// The control messages the flows of the band send, by the receiver's class.
const CodeName kControlMessages[] = {
    {TOOLBARCLASSNAMEA, TB_CHECKBUTTON, "TB_CHECKBUTTON"},
    {TOOLBARCLASSNAMEA, TB_INSERTBUTTONA, "TB_INSERTBUTTONA"},
    {TOOLBARCLASSNAMEA, TB_DELETEBUTTON, "TB_DELETEBUTTON"},
    {TOOLBARCLASSNAMEA, TB_ADDSTRINGA, "TB_ADDSTRINGA"},
    {TOOLBARCLASSNAMEA, TB_COMMANDTOINDEX, "TB_COMMANDTOINDEX"},
    {TOOLBARCLASSNAMEA, TB_GETITEMRECT, "TB_GETITEMRECT"},
    {TOOLBARCLASSNAMEA, TB_GETRECT, "TB_GETRECT"},
    {TOOLBARCLASSNAMEA, TB_GETBUTTONSIZE, "TB_GETBUTTONSIZE"},
    {TOOLBARCLASSNAMEA, TB_SETBUTTONINFOA, "TB_SETBUTTONINFOA"},
    {TOOLBARCLASSNAMEA, TB_GETBUTTONINFOA, "TB_GETBUTTONINFOA"},
    {TOOLBARCLASSNAMEA, TB_SETEXTENDEDSTYLE, "TB_SETEXTENDEDSTYLE"},
    {TOOLBARCLASSNAMEA, TB_SETIMAGELIST, "TB_SETIMAGELIST"},
    {TOOLBARCLASSNAMEA, TB_SETDISABLEDIMAGELIST, "TB_SETDISABLEDIMAGELIST"},
    {TOOLBARCLASSNAMEA, TB_SETMETRICS, "TB_SETMETRICS"},
    {REBARCLASSNAMEA, RB_INSERTBANDA, "RB_INSERTBANDA"},
    {REBARCLASSNAMEA, RB_GETBANDCOUNT, "RB_GETBANDCOUNT"},
    {REBARCLASSNAMEA, RB_GETBANDINFOA, "RB_GETBANDINFOA"},
    {REBARCLASSNAMEA, RB_SETBANDINFOA, "RB_SETBANDINFOA"},
    {WC_EDITA, EM_SETRECT, "EM_SETRECT"},
    {WC_EDITA, EM_GETSEL, "EM_GETSEL"},
    {WC_EDITA, EM_SETSEL, "EM_SETSEL"},
    {WC_EDITA, EM_SCROLLCARET, "EM_SCROLLCARET"},
    {nullptr, OCM_COMMAND, "OCM_COMMAND"},
    {nullptr, OCM_NOTIFY, "OCM_NOTIFY"},
    {nullptr, OCM_CTLCOLOREDIT, "OCM_CTLCOLOREDIT"},
    {nullptr, OCM_CTLCOLORSTATIC, "OCM_CTLCOLORSTATIC"},
    {nullptr, OCM_DRAWITEM, "OCM_DRAWITEM"},
};

const std::map<UINT, const char*>& MessageNames() {
  static const std::map<UINT, const char*> names = {
      {WM_CREATE, "WM_CREATE"},
      {WM_DESTROY, "WM_DESTROY"},
      {WM_NCDESTROY, "WM_NCDESTROY"},
      {WM_MOVE, "WM_MOVE"},
      {WM_SIZE, "WM_SIZE"},
      {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"},
      {WM_ENABLE, "WM_ENABLE"},
      {WM_SETTEXT, "WM_SETTEXT"},
      {WM_PAINT, "WM_PAINT"},
      {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
      {WM_SETTINGCHANGE, "WM_SETTINGCHANGE"},
      {WM_SETCURSOR, "WM_SETCURSOR"},
      {WM_SETFONT, "WM_SETFONT"},
      {WM_GETFONT, "WM_GETFONT"},
      {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
      {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
      {WM_NOTIFY, "WM_NOTIFY"},
      {WM_KEYDOWN, "WM_KEYDOWN"},
      {WM_KEYUP, "WM_KEYUP"},
      {WM_CHAR, "WM_CHAR"},
      {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
      {WM_COMMAND, "WM_COMMAND"},
      {WM_TIMER, "WM_TIMER"},
      {WM_VSCROLL, "WM_VSCROLL"},
      {WM_INITMENUPOPUP, "WM_INITMENUPOPUP"},
      {WM_MENUSELECT, "WM_MENUSELECT"},
      {WM_UNINITMENUPOPUP, "WM_UNINITMENUPOPUP"},
      {WM_ENTERMENULOOP, "WM_ENTERMENULOOP"},
      {WM_EXITMENULOOP, "WM_EXITMENULOOP"},
      {WM_CTLCOLOREDIT, "WM_CTLCOLOREDIT"},
      {WM_CTLCOLORLISTBOX, "WM_CTLCOLORLISTBOX"},
      {WM_CTLCOLORBTN, "WM_CTLCOLORBTN"},
      {WM_CTLCOLORSTATIC, "WM_CTLCOLORSTATIC"},
      {WM_DRAWITEM, "WM_DRAWITEM"},
      {WM_MEASUREITEM, "WM_MEASUREITEM"},
      {WM_COMPAREITEM, "WM_COMPAREITEM"},
      {WM_DELETEITEM, "WM_DELETEITEM"},
      {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
      {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
      {WM_LBUTTONUP, "WM_LBUTTONUP"},
  };
  return names;
}

std::string CodeNameOf(const CodeName* begin, const CodeName* end, HWND sender, UINT code) {
  std::string window_class = WindowClass(sender);
  for (const CodeName* at = begin; at != end; ++at) {
    if (at->code == code &&
        (at->window_class == nullptr || EqualsIgnoringAsciiCase(window_class, at->window_class))) {
      return at->name;
    }
  }
  return std::to_string(static_cast<int>(code));
}

std::string StageName(DWORD stage) {
  switch (stage) {
    case CDDS_PREPAINT:
      return "CDDS_PREPAINT";
    case CDDS_POSTPAINT:
      return "CDDS_POSTPAINT";
    case CDDS_ITEMPREPAINT:
      return "CDDS_ITEMPREPAINT";
    case CDDS_ITEMPOSTPAINT:
      return "CDDS_ITEMPOSTPAINT";
    default:
      return std::to_string(stage);
  }
}

std::string DescribeNotify(const NMHDR* header) {
  std::string line =
      "WM_NOTIFY " + std::to_string(header->idFrom) + " " +
      CodeNameOf(std::begin(kNotifyCodes), std::end(kNotifyCodes), header->hwndFrom, header->code);
  if (header->code == NM_CUSTOMDRAW) {
    const auto* draw = reinterpret_cast<const NMCUSTOMDRAW*>(header);
    line += " " + StageName(draw->dwDrawStage);
    if ((draw->dwDrawStage & CDDS_ITEM) != 0) line += " " + std::to_string(draw->dwItemSpec);
  } else if (header->code == TBN_DROPDOWN) {
    line += " " + std::to_string(reinterpret_cast<const NMTOOLBARA*>(header)->iItem);
  }
  return line;
}

}  // namespace

std::string DescribeMessage(UINT message, WPARAM wparam, LPARAM lparam, HWND receiver) {
  auto named = MessageNames().find(message);
  std::string name =
      named != MessageNames().end() ? named->second : "message " + std::to_string(message);
  if (named == MessageNames().end()) {
    std::string control =
        CodeNameOf(std::begin(kControlMessages), std::end(kControlMessages), receiver, message);
    if (control != std::to_string(static_cast<int>(message))) name = control;
  }
  switch (message) {
    case TB_CHECKBUTTON:
      if (name == "TB_CHECKBUTTON") {
        return name + " " + std::to_string(wparam) + (LOWORD(lparam) != 0 ? " on" : " off");
      }
      return name;
    case OCM_NOTIFY:
      return lparam != 0 ? "OCM_NOTIFY " + DescribeNotify(reinterpret_cast<const NMHDR*>(lparam))
                                               .substr(std::string("WM_NOTIFY ").size())
                         : name;
    case WM_COMMAND: {
      auto sender = reinterpret_cast<HWND>(lparam);
      if (sender == nullptr) return name + " " + std::to_string(LOWORD(wparam)) + " menu";
      return name + " " + std::to_string(LOWORD(wparam)) + " " +
             CodeNameOf(std::begin(kCommandCodes), std::end(kCommandCodes), sender, HIWORD(wparam));
    }
    case WM_NOTIFY:
      return lparam != 0 ? DescribeNotify(reinterpret_cast<const NMHDR*>(lparam)) : name;
    case WM_SIZE:
      return name + " " + std::to_string(LOWORD(lparam)) + "x" + std::to_string(HIWORD(lparam));
    case WM_DRAWITEM:
      if (lparam == 0) return name;
      return name + " " +
             std::to_string(
                 static_cast<int>(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam)->itemID));
    case WM_MEASUREITEM:
      if (lparam == 0) return name;
      return name + " " +
             std::to_string(
                 static_cast<int>(reinterpret_cast<const MEASUREITEMSTRUCT*>(lparam)->itemID));
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
      return name + " " + std::to_string(wparam);
    case WM_VSCROLL:
      return name + " " + (LOWORD(wparam) == SB_TOP ? "SB_TOP" : std::to_string(LOWORD(wparam)));
    default:
      return name;
  }
}

std::map<HWND, MessageLog::Watched>& MessageLog::WatchedWindows() {
  static std::map<HWND, Watched> watched;
  return watched;
}

MessageLog::MessageLog(HWND parent) {
  WNDCLASSA log_class;
  log_class.lpfnWndProc = LogProc;
  log_class.lpszClassName = kLogClass;
  RegisterClassA(&log_class);  // once per process; later calls fail harmlessly
  window_ =
      CreateWindowExA(0, kLogClass, "log", parent != nullptr ? WS_CHILD | WS_VISIBLE : WS_VISIBLE,
                      0, 0, 400, 300, parent, nullptr, nullptr, nullptr);
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

MessageLog::~MessageLog() {
  auto& watched = WatchedWindows();
  for (auto it = watched.begin(); it != watched.end();) {
    if (it->second.log != this) {
      ++it;
      continue;
    }
    if (IsWindow(it->first)) {
      SetWindowLongPtrA(it->first, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.previous));
    }
    it = watched.erase(it);
  }
  if (IsWindow(window_)) {
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

std::vector<std::string> MessageLog::Take() {
  std::vector<std::string> lines;
  lines.swap(lines_);
  return lines;
}

void MessageLog::Watch(HWND window, const std::string& name, std::vector<UINT> messages) {
  auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchProc)));
  WatchedWindows()[window] = Watched{this, name, std::move(messages), previous};
}

LRESULT MessageLog::LogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* log = reinterpret_cast<MessageLog*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (log == nullptr) return DefWindowProcA(window, message, wparam, lparam);
  static const UINT kRecorded[] = {
      WM_COMMAND,        WM_NOTIFY,        WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX, WM_CTLCOLORBTN,
      WM_CTLCOLORSTATIC, WM_DRAWITEM,      WM_MEASUREITEM,  WM_COMPAREITEM,     WM_DELETEITEM,
      WM_ENTERMENULOOP,  WM_INITMENUPOPUP, WM_MENUSELECT,   WM_UNINITMENUPOPUP, WM_EXITMENULOOP,
  };
  auto handler = log->handlers_.find(message);
  if (std::find(std::begin(kRecorded), std::end(kRecorded), message) != std::end(kRecorded) ||
      handler != log->handlers_.end()) {
    log->Record(DescribeMessage(message, wparam, lparam));
  }
  if (handler != log->handlers_.end()) return handler->second(window, message, wparam, lparam);
  return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT MessageLog::WatchProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto found = WatchedWindows().find(window);
  if (found == WatchedWindows().end()) return DefWindowProcA(window, message, wparam, lparam);
  Watched watched = found->second;  // the entry may go while the message is handled
  if (std::find(watched.messages.begin(), watched.messages.end(), message) !=
      watched.messages.end()) {
    watched.log->Record(watched.name + " " + DescribeMessage(message, wparam, lparam, window));
  }
  if (message == WM_NCDESTROY) WatchedWindows().erase(window);
  return CallWindowProcA(watched.previous, window, message, wparam, lparam);
}

}  // namespace testing_support
