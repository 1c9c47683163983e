// A band library for the host's tests, registered and hosted as any band
// library is: the four exports, two band classes whose bands put a toolbar
// into the browser's rebar, and a record of what each was asked and saw.
//
// Band A's toolbar:  1 "Hello"   a button that asks a yes/no question
//                    2 "Zoom"    a check button with an image (its tooltip)
//                    3 "Actions" a drop-down menu: Greet, Open File...,
//                                Pick Folder..., Customize..., More >
//                                Deeper, Linger, Disabled entry (grayed),
//                                Quit browser
//                    4 a combo box: Red, Green, Blue
//                    5 an edit field; Enter in it reads its text
//                    6 the Status box, a read-only field: what A last did
//                    7 "Later"   a disabled button
// Band B's toolbar:  1 "Beta"    a button whose caption counts its clicks
//                    2 a read-only field
// On its first BeforeNavigate2 for a new user, band B finds its own rebar
// band as a band does on its first run (a marker text in its field, the
// rebar's bands searched for it) and moves it to a row of its own.
//
// The record: one line per event appended to the file named by
// $FIXTURE_BAND_RECORD ("A SetSite", "B GetBandInfo", "unloaded", ...).
// "Linger" starts a thread of the library that runs until the file named by
// $FIXTURE_BAND_LINGER_UNTIL exists; while it runs, DllCanUnloadNow answers
// S_FALSE, and it is joined before S_OK.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/browser/browser_events.h"
#include "platform/browser/web_browser.h"
#include "platform/com/connection_point.h"
#include "platform/com/desk_band.h"
#include "platform/com/input_object.h"
#include "platform/com/module_lock.h"
#include "platform/com/object_with_site.h"
#include "platform/com/service_provider.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/module_path.h"
#include "platform/registry/registry.h"
#include "platform/win/button.h"
#include "platform/win/combo_box.h"
#include "platform/win/edit.h"
#include "platform/win/hooks.h"
#include "platform/win/key_state.h"
#include "platform/win/list_box.h"
#include "platform/win/menu.h"
#include "platform/win/menu_tracking.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "platform/win/rebar.h"
#include "platform/win/toolbar.h"
#include "platform/win/window.h"
#include "platform/win/window_text.h"

// Plain C names with default visibility, so that the functions can be looked up by name in the
// loaded library.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// {8C5B2A31-0F4E-4C1B-9A77-5D3E2B1A0C01} and ...0C02.
constexpr CLSID kBandA = {
    0x8C5B2A31, 0x0F4E, 0x4C1B, {0x9A, 0x77, 0x5D, 0x3E, 0x2B, 0x1A, 0x0C, 0x01}};
// Differs from kBandA in the last byte alone. DllGetClassObject compares against both to decide
// which band a factory makes.
constexpr CLSID kBandB = {
    0x8C5B2A31, 0x0F4E, 0x4C1B, {0x9A, 0x77, 0x5D, 0x3E, 0x2B, 0x1A, 0x0C, 0x02}};
// Registration writes one value for each band here, named by the band's CLSID; unregistration
// deletes those values again.
constexpr char kToolbarKey[] = "Software\\Microsoft\\Internet Explorer\\Toolbar";
constexpr char kFixtureKey[] = "Software\\SnapvineFixture";
// Stands in band B's field only during PlaceOnFirstRun, which finds its rebar band by this text.
constexpr char kMarker[] = "FixtureFirstTime";
constexpr char kSinkClass[] = "FixtureBandSink";

// Band A's toolbar items and menu entries end up in the same switch in OnCommand, so their numbers
// must differ. No entry may be 0, which DropDown takes to mean that nothing was chosen.
enum Command : int {
  kHello = 1,
  kZoom = 2,
  kActions = 3,
  kColors = 4,
  kEntry = 5,
  kStatus = 6,
  kLater = 7,
  kGreet = 101,
  kOpenFile = 102,
  kPickFolder = 103,
  kDeeper = 104,
  kLinger = 105,
  kDisabled = 106,
  kQuitBrowser = 107,
  kCustomize = 108,
};
constexpr int kChecksList = 5001;
// Band B's.
constexpr int kBeta = 1;
// Band B's numbers may repeat band A's, because OnCommand separates the bands before it looks at
// the command.
constexpr int kBetaField = 2;

// Holds the library in memory: each band has a ModuleLock on it, LockServer adds to it, and
// DllCanUnloadNow asks it.
ModuleLockCount g_module;

// Opens, appends and closes for each line, so that a line is in the file once the call returns.
// The text and its line end go out in one write at the end of the file, which keeps lines from
// different threads whole. Without the variable, or when the file cannot be opened, nothing is
// recorded.
void Record(const std::string& line) {
  const char* path = getenv("FIXTURE_BAND_RECORD");
  if (path == nullptr) return;
  int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::string text = line + "\n";
  ssize_t written = write(fd, text.data(), text.size());
  (void)written;
  close(fd);
}

// The library's own thread, started by "Linger".
std::thread* g_linger = nullptr;
// True from the "Linger" command until the thread is about to return. It is atomic because the
// thread clears it while others read it.
std::atomic<bool> g_lingering{false};

// Looks for the file every 2 ms for at most 15000 turns, about 30 seconds, so the thread ends even
// if the file never appears. Without the variable it ends at once.
void Linger() {
  const char* until = getenv("FIXTURE_BAND_LINGER_UNTIL");
  for (int turn = 0; until != nullptr && turn < 15000; ++turn) {
    if (access(until, F_OK) == 0) break;
    usleep(2000);
  }
  g_lingering = false;
}

__attribute__((destructor)) void OnUnload() {
  // Destroying a std::thread that is still joinable ends the process, so it is detached before the
  // delete.
  if (g_linger != nullptr && g_linger->joinable()) g_linger->detach();
  delete g_linger;
  g_linger = nullptr;
  // The class's procedure goes with the library; a later load registers it
  // anew.
  UnregisterClassA(kSinkClass, nullptr);
  Record("unloaded");
}

// Returns 0 for a missing key, a missing value, another type or a failed read as well as for a
// stored 0, so callers can use it only where 0 means "not set".
DWORD ReadDword(const char* name) {
  HKEY key = nullptr;
  DWORD value = 0;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kFixtureKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD size = sizeof value;
  DWORD type = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD) {
    value = 0;
  }
  RegCloseKey(key);
  return value;
}

// Creates the key when it is missing and says nothing about failures. An empty name sets the key's
// default value, which registration relies on.
void WriteValue(HKEY root, const std::string& path, const char* name, DWORD type, const void* data,
                DWORD size) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
}

void WriteText(HKEY root, const std::string& path, const char* name, const std::string& text) {
  // The size counts the NUL that c_str() supplies, as a REG_SZ value is stored with it.
  WriteValue(root, path, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

// Switches the band of `clsid` on for the user.
void ShowBand(IWebBrowser2* browser, const CLSID& clsid) {
  VARIANT id;
  id.vt = VT_BSTR;
  id.bstrVal = StringFromGUID(clsid);
  VARIANT show;
  show.vt = VT_BOOL;
  show.boolVal = VARIANT_TRUE;
  browser->ShowBrowserBar(&id, &show, nullptr);
}

// A modal dialog with a check list of the band's buttons, as a toolbar's
// Customize dialog has: OK reads which are checked.
class CustomizeDialog final : public CDialog {
 public:
  // Template() is static because it runs before the base class has been built.
  explicit CustomizeDialog(HWND parent) : CDialog(Template(), parent) {}
  // The names of the checked buttons, such as "Hello, Actions". OnOK alone fills it, so it is
  // empty after a cancel and also when nothing was checked.
  const std::string& shown() const { return shown_; }

 private:
  static DialogTemplate Template() {
    DialogTemplate dialog;
    dialog.caption = "Customize";
    dialog.style = DS_MODALFRAME | WS_CAPTION | WS_SYSMENU;
    dialog.cx = 200;
    dialog.cy = 120;
    dialog.items = {{kChecksList, WC_LISTBOXA, "", WS_TABSTOP, 7, 7, 120, 100},
                    {IDOK, WC_BUTTONA, "OK", WS_TABSTOP | BS_PUSHBUTTON, 140, 80, 50, 14},
                    {IDCANCEL, WC_BUTTONA, "Cancel", WS_TABSTOP | BS_PUSHBUTTON, 140, 98, 50, 14}};
    return dialog;
  }
  BOOL OnInitDialog() override {
    HWND list = GetDlgItem(kChecksList);
    SendMessageA(list, CLB_SETCHECKSTYLE, BS_AUTOCHECKBOX, 0);
    for (const char* name : {"Hello", "Zoom", "Actions"}) {
      // LB_ADDSTRING answers with the index of the new entry, which CLB_SETCHECK needs to check
      // that entry. All three start out checked.
      LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      SendMessageA(list, CLB_SETCHECK, static_cast<WPARAM>(index), BST_CHECKED);
    }
    return TRUE;
  }
  void OnOK() override {
    HWND list = GetDlgItem(kChecksList);
    // The 3 must match the number of names that OnInitDialog adds.
    for (WPARAM i = 0; i < 3; ++i) {
      if (SendMessageA(list, CLB_GETCHECK, i, 0) != BST_CHECKED) continue;
      // LB_GETTEXT is not told the size of the buffer, so a longer button name would need more
      // room here.
      char name[32] = "";
      SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(name));
      shown_ += std::string(shown_.empty() ? "" : ", ") + name;
    }
    // Comes last, as it ends the dialog and the list has to be read before that.
    CDialog::OnOK();
  }

  std::string shown_;
};

class FixtureBand;
// A hook procedure gets no pointer of its own, so KeyboardHook finds its band here. SetSite sets
// it, TakeDown clears it, and at most one band on a thread holds it.
thread_local FixtureBand* t_keyboard_band = nullptr;

// One band, A or B as second_ says. SetSite with a site connects it to the browser and makes its
// windows; SetSite with null, or the last Release, undoes that through TakeDown. The toolbar
// reports to the hidden window sink_, whose SinkProc passes commands to OnCommand and drop-downs
// to DropDown. The browser's events arrive through Invoke. What happens is shown in the status
// field and written to the record.
class FixtureBand final : public IObjectWithSite,
                          public IDeskBand,
                          public IInputObject,
                          public IDispatch {
 public:
  explicit FixtureBand(bool second) : second_(second), lock_(g_module) { Note("created"); }

  // IUnknown.
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    // The casts matter because each base has its own place in the object. IUnknown is answered
    // through IObjectWithSite each time, so that two IUnknown pointers to one band compare equal,
    // as COM demands.
    if (iid == IID_IUnknown || iid == IID_IObjectWithSite) {
      *object = static_cast<IObjectWithSite*>(this);
    } else if (iid == IID_IDeskBand || iid == IID_IDockingWindow || iid == IID_IOleWindow) {
      *object = static_cast<IDeskBand*>(this);
    } else if (iid == IID_IInputObject) {
      *object = static_cast<IInputObject*>(this);
    } else if (iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) {
      *object = static_cast<IDispatch*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return refs_.Add(); }
  ULONG Release() override {
    ULONG left = refs_.Drop();
    if (left == 0) {
      // Has to come before the delete, since Note reads second_. After it only the local `left` is
      // used.
      Note("released");
      delete this;
    }
    return left;
  }

  // IObjectWithSite.
  HRESULT SetSite(IUnknown* site) override {
    if (site == nullptr) {
      Note("SetSite null");
      TakeDown();
      return S_OK;
    }
    Note("SetSite");
    // A new site may come without a null one in between, so the windows and connections of the
    // last site go first.
    TakeDown();
    // A failure from here on returns with the earlier steps still in place; the next SetSite or
    // the destructor takes them down.
    if (FAILED(site->QueryInterface(IID_IInputObjectSite, input_site_.ReceiveVoid()))) {
      return E_FAIL;
    }
    ComPtr<IOleWindow> with_window;
    HWND site_window = nullptr;
    if (FAILED(site->QueryInterface(IID_IOleWindow, with_window.ReceiveVoid())) ||
        FAILED(with_window->GetWindow(&site_window)) || site_window == nullptr) {
      return E_FAIL;
    }
    Note("site window " + WindowClass(site_window));
    ComPtr<IServiceProvider> services;
    if (FAILED(site->QueryInterface(IID_IServiceProvider, services.ReceiveVoid())) ||
        FAILED(
            services->QueryService(SID_SWebBrowserApp, IID_IWebBrowser2, browser_.ReceiveVoid())) ||
        !browser_) {
      return E_FAIL;
    }
    // Events can arrive from here on, before the windows exist, which is one reason why SetStatus
    // checks for a null field.
    if (!advice_.Advise(browser_.get(), this)) return E_FAIL;
    if (!MakeWindows(site_window)) return E_FAIL;
    // Band A alone installs the hook, and only when no other band on this thread has it; otherwise
    // one key would be reported by several bands.
    if (!second_ && t_keyboard_band == nullptr) {
      hook_ = SetWindowsHookExA(WH_KEYBOARD, &KeyboardHook, nullptr, GetCurrentThreadId());
      t_keyboard_band = this;
    }
    return S_OK;
  }
  // The site itself is not kept, just the interfaces obtained from it, so there is none to hand
  // out.
  HRESULT GetSite(REFIID, void** site) override {
    if (site != nullptr) *site = nullptr;
    return E_FAIL;
  }

  // IOleWindow, IDockingWindow, IDeskBand.
  HRESULT GetWindow(HWND* window) override {
    if (window == nullptr) return E_POINTER;
    *window = toolbar_;
    Note("GetWindow");
    return S_OK;
  }
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT ShowDW(BOOL show) override {
    Note(std::string("ShowDW ") + (show ? "1" : "0"));
    // Hosts may show or hide a band that has no toolbar, before SetSite or after TakeDown; then
    // this does nothing.
    if (toolbar_ != nullptr) ShowWindow(toolbar_, show ? SW_SHOW : SW_HIDE);
    return S_OK;
  }
  // Closing merely hides the toolbar. The windows stay until the site is taken away or the band is
  // released.
  HRESULT CloseDW(DWORD) override { return ShowDW(FALSE); }
  HRESULT ResizeBorderDW(const RECT*, IUnknown*, BOOL) override { return E_NOTIMPL; }
  HRESULT GetBandInfo(DWORD, DWORD, DESKBANDINFO* info) override {
    if (info == nullptr) return E_INVALIDARG;
    Note("GetBandInfo");
    RECT last = {};
    LRESULT count = SendMessageA(toolbar_, TB_BUTTONCOUNT, 0, 0);
    // The right edge of the last item is the width the band would like to have. Items are counted
    // from 0, hence count - 1, and the placeholders count as items too.
    SendMessageA(toolbar_, TB_GETITEMRECT, static_cast<WPARAM>(count - 1),
                 reinterpret_cast<LPARAM>(&last));
    // The height is 22 in the smallest, largest and wanted size alike, the same as the toolbar is
    // created with.
    info->ptMinSize = {80, 22};
    info->ptMaxSize = {-1, 22};
    info->ptIntegral = {1, 1};
    info->ptActual = {last.right, 22};
    info->wszTitle = second_ ? "Fixture B" : "";
    info->dwModeFlags = DBIMF_USECHEVRON;
    // Clearing the bit tells the host that the band supplies no background colour.
    info->dwMask &= ~DBIM_BKCOLOR;
    return S_OK;
  }

  // IInputObject.
  HRESULT UIActivateIO(BOOL activate, MSG*) override {
    // Band B has no entry field, so activating it leaves the focus where it is.
    if (activate && entry_ != nullptr) SetFocus(entry_);
    return S_OK;
  }
  HRESULT HasFocusIO() override {
    HWND focus = GetFocus();
    // The fields and the combo box are children of the toolbar, so IsChild covers the focus in
    // them as well.
    return focus != nullptr && toolbar_ != nullptr &&
                   (focus == toolbar_ || IsChild(toolbar_, focus))
               ? S_OK
               : S_FALSE;
  }
  // Enter in the entry field is used up here and never reaches the field. Other messages are
  // translated and dispatched at once; S_OK then tells the host that the message is dealt with, so
  // that it is not dispatched a second time.
  HRESULT TranslateAcceleratorIO(MSG* message) override {
    Note("TranslateAcceleratorIO " + std::to_string(message->wParam));
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN && GetFocus() == entry_) {
      SetStatus("entered " + WindowText(entry_));
      return S_OK;
    }
    TranslateMessage(message);
    DispatchMessageA(message);
    return S_OK;
  }

  // IDispatch: the browser's events.
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                 UINT*) override {
    if (params == nullptr) return E_INVALIDARG;
    switch (member) {
      case DISPID_BEFORENAVIGATE2: {
        // Automation hands over arguments last first. BeforeNavigate2 has seven, so rgvarg[5] is
        // the second, the URL, and rgvarg[0] the last, Cancel. The types are checked before the
        // pointers are followed, as reading the wrong member of a VARIANT would follow a stray
        // value.
        if (params->cArgs != 7 || params->rgvarg[5].vt != (VT_BYREF | VT_VARIANT) ||
            params->rgvarg[5].pvarVal == nullptr || params->rgvarg[5].pvarVal->vt != VT_BSTR ||
            params->rgvarg[0].vt != (VT_BYREF | VT_BOOL)) {
          Note("BeforeNavigate2 malformed");
          break;
        }
        std::string url = params->rgvarg[5].pvarVal->bstrVal;
        Note("BeforeNavigate2 " + url);
        // Called at each navigation, but PlaceOnFirstRun returns at once after the first.
        if (second_) PlaceOnFirstRun();
        // A URL with this text in it lets a test see a navigation stopped by a band, through the
        // Cancel argument.
        if (url.find("cancel-me") != std::string::npos) {
          *params->rgvarg[0].pboolVal = VARIANT_TRUE;
          Note("cancelled " + url);
        }
        break;
      }
      case DISPID_NAVIGATECOMPLETE2:
      case DISPID_DOCUMENTCOMPLETE:
        // These events have two arguments, again last first, so rgvarg[0] is the URL. Arguments of
        // another shape are passed over without a record.
        if (params->cArgs == 2 && params->rgvarg[0].vt == (VT_BYREF | VT_VARIANT) &&
            params->rgvarg[0].pvarVal->vt == VT_BSTR) {
          Note(std::string(member == DISPID_DOCUMENTCOMPLETE ? "DocumentComplete "
                                                             : "NavigateComplete2 ") +
               params->rgvarg[0].pvarVal->bstrVal);
        }
        break;
      case DISPID_ONQUIT:
        Note("OnQuit");
        break;
      default:
        break;
    }
    return S_OK;
  }

 private:
  // Private, so that a band can be destroyed only from inside the class, by Release. TakeDown
  // covers a host that never sent a null site.
  ~FixtureBand() { TakeDown(); }

  void Note(const std::string& line) { Record(std::string(second_ ? "B " : "A ") + line); }

  // Writes to band A's Status box or band B's field. status_ is null before MakeWindows and after
  // TakeDown, so a command that outlives the windows writes nothing.
  void SetStatus(const std::string& text) {
    if (status_ != nullptr) SetWindowTextA(status_, text.c_str());
  }

  bool MakeWindows(HWND site_window) {
    // The class is registered once for as long as the library is loaded, however many bands it
    // makes; OnUnload removes it.
    static std::once_flag registered;
    std::call_once(registered, [] {
      WNDCLASSA sink;
      sink.lpfnWndProc = &SinkProc;
      sink.lpszClassName = kSinkClass;
      RegisterClassA(&sink);
    });
    // Without WS_VISIBLE and with no size, this window exists only to receive messages.
    sink_ = CreateWindowExA(0, kSinkClass, "", WS_CHILD, 0, 0, 0, 0, site_window, nullptr, nullptr,
                            nullptr);
    toolbar_ =
        CreateWindowExA(0, TOOLBARCLASSNAMEA, "",
                        WS_CHILD | WS_VISIBLE | CCS_NORESIZE | CCS_NODIVIDER | CCS_NOPARENTALIGN |
                            TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TOOLTIPS,
                        0, 0, 0, 22, site_window, nullptr, nullptr, nullptr);
    // If just one of the two was made, TakeDown destroys it later.
    if (sink_ == nullptr || toolbar_ == nullptr) return false;
    // SinkProc finds the band through this pointer. Until it is set, messages go to
    // DefWindowProcA, which covers those sent during creation.
    SetWindowLongPtrA(sink_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Sends the toolbar's commands and notifications to sink_, although the site's window is its
    // parent.
    SendMessageA(toolbar_, TB_SETPARENT, reinterpret_cast<WPARAM>(sink_), 0);
    // Has to precede the first button, as the toolbar tells the layout of TBBUTTON by this size.
    SendMessageA(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // With mixed buttons, only those with BTNS_SHOWTEXT show their text beside the image. "Zoom"
    // goes without that style, so its text serves as the tooltip.
    SendMessageA(toolbar_, TB_SETEXTENDEDSTYLE, 0,
                 TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_MIXEDBUTTONS);
    if (second_) {
      // In both branches items come before controls, because AddControl asks the toolbar where the
      // placeholder lies.
      AddButton(kBeta, "Beta", BTNS_BUTTON | BTNS_AUTOSIZE | BTNS_SHOWTEXT, TBSTATE_ENABLED);
      AddPlaceholder(kBetaField, 80);
      status_ = AddControl("Edit", kBetaField, ES_READONLY | ES_AUTOHSCROLL, 80, 22);
      SetStatus("B ready");
    } else {
      AddButton(kHello, "Hello", BTNS_BUTTON | BTNS_AUTOSIZE | BTNS_SHOWTEXT, TBSTATE_ENABLED);
      AddButton(kZoom, "Zoom", BTNS_CHECK | BTNS_AUTOSIZE, TBSTATE_ENABLED, 0);
      AddButton(kActions, "Actions", BTNS_WHOLEDROPDOWN | BTNS_AUTOSIZE | BTNS_SHOWTEXT,
                TBSTATE_ENABLED);
      AddPlaceholder(kColors, 100);
      AddPlaceholder(kEntry, 80);
      AddPlaceholder(kStatus, 120);
      // State 0 lacks TBSTATE_ENABLED, which is what disables this button.
      AddButton(kLater, "Later", BTNS_BUTTON | BTNS_AUTOSIZE | BTNS_SHOWTEXT, 0);
      // The height of 200 includes the list that drops down, not just the closed box.
      colors_ = AddControl("ComboBox", kColors, CBS_DROPDOWNLIST | WS_VSCROLL, 100, 200);
      for (const char* color : {"Red", "Green", "Blue"}) {
        SendMessageA(colors_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(color));
      }
      SendMessageA(colors_, CB_SETCURSEL, 0, 0);
      entry_ = AddControl("Edit", kEntry, ES_AUTOHSCROLL | WS_TABSTOP, 80, 22);
      status_ = AddControl("Edit", kStatus, ES_READONLY | ES_AUTOHSCROLL, 120, 22);
      SetStatus("Ready");
    }
    return true;
  }

  void AddButton(int command, const char* text, BYTE style, BYTE state, int image = I_IMAGENONE) {
    TBBUTTON button;
    button.iBitmap = image;
    button.idCommand = command;
    button.fsState = state;
    button.fsStyle = style;
    button.iString = reinterpret_cast<INT_PTR>(text);
    SendMessageA(toolbar_, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
  }

  // For a separator iBitmap is a width in pixels and not an image. The width has to match the one
  // given to AddControl for the same command, or the control would cover its neighbour or leave a
  // gap.
  void AddPlaceholder(int command, int width) {
    TBBUTTON button;
    button.iBitmap = width;
    button.idCommand = command;
    button.fsStyle = BTNS_SEP;
    SendMessageA(toolbar_, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
  }

  // A control over the placeholder of `command`.
  HWND AddControl(const char* window_class, int command, DWORD style, int width, int height) {
    RECT place = {};
    SendMessageA(toolbar_, TB_GETRECT, static_cast<WPARAM>(command),
                 reinterpret_cast<LPARAM>(&place));
    // A child window passes its id in the menu argument. It equals the placeholder's command, so
    // that OnCommand can tell the controls by the same numbers.
    return CreateWindowExA(0, window_class, "", WS_CHILD | WS_VISIBLE | style, place.left, 0, width,
                           height, toolbar_, reinterpret_cast<HMENU>(command), nullptr, nullptr);
  }

  // Safe to repeat, as each step copes with having been done. The hook goes first, since
  // KeyboardHook uses the band, and events stop before the browser is let go. The toolbar is
  // destroyed before the sink it reports to. IsWindow is asked because the parent may already have
  // destroyed its children, which leaves the handles stale.
  void TakeDown() {
    if (t_keyboard_band == this) {
      UnhookWindowsHookEx(hook_);
      t_keyboard_band = nullptr;
      hook_ = nullptr;
    }
    advice_.Unadvise();
    if (toolbar_ != nullptr && IsWindow(toolbar_)) DestroyWindow(toolbar_);
    if (sink_ != nullptr && IsWindow(sink_)) DestroyWindow(sink_);
    toolbar_ = sink_ = colors_ = entry_ = status_ = nullptr;
    browser_.Reset();
    input_site_.Reset();
  }

  // The first-run search: the marker in the band's own field tells its
  // rebar band from the others.
  void PlaceOnFirstRun() {
    // placement_tried_ limits the search to once for each band object, BMoved to once for the
    // user.
    if (placement_tried_) return;
    placement_tried_ = true;
    if (ReadDword("BMoved") != 0) return;
    DWORD moved = 1;
    // Written before the search, so a search that finds nothing is not repeated by a later band.
    WriteValue(HKEY_CURRENT_USER, kFixtureKey, "BMoved", REG_DWORD, &moved, sizeof moved);
    SHANDLE_PTR frame_handle = 0;
    browser_->get_HWND(&frame_handle);
    HWND frame = reinterpret_cast<HWND>(frame_handle);
    // Takes the first child of the frame's first child as the rebar. The :: is needed because the
    // band's own GetWindow hides the global function.
    HWND rebar = ::GetWindow(::GetWindow(frame, GW_CHILD), GW_CHILD);
    if (rebar == nullptr) return;
    SetStatus(kMarker);
    LRESULT count = SendMessageA(rebar, RB_GETBANDCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      REBARBANDINFOA band;
      // The style is read along with the child, so that RBBS_BREAK can be added below without
      // losing the bits already set.
      band.fMask = RBBIM_CHILD | RBBIM_STYLE;
      if (!SendMessageA(rebar, RB_GETBANDINFOA, static_cast<WPARAM>(i),
                        reinterpret_cast<LPARAM>(&band)) ||
          band.hwndChild == nullptr) {
        continue;
      }
      // Looks for an Edit directly inside the band's child window with exactly the marker as its
      // text; band B's toolbar holds such a field.
      HWND field = FindWindowExA(band.hwndChild, nullptr, "Edit", kMarker);
      if (field == nullptr) continue;
      REBARBANDINFOA style;
      style.fMask = RBBIM_STYLE;
      style.fStyle = band.fStyle | RBBS_BREAK;
      SendMessageA(rebar, RB_SETBANDINFOA, static_cast<WPARAM>(i),
                   reinterpret_cast<LPARAM>(&style));
      ShowBand(browser_.get(), kBandB);
      Note("placed on a row of its own");
      break;
    }
    // Reached whether or not the band was found, so that the marker does not stay in the field.
    SetStatus("B ready");
  }

  // Receives the toolbar's clicks, the notifications of the controls and the menu choices that
  // DropDown posts. For controls `code` tells what happened; clicks and menu choices carry 0.
  void OnCommand(int command, int code, HWND from) {
    if (second_) {
      if (command == kBeta) {
        // The first click gives "Beta 1". The string has to live until SendMessageA returns, as
        // the toolbar is given a pointer into it.
        std::string caption = "Beta " + std::to_string(++clicks_);
        TBBUTTONINFOA info;
        info.dwMask = TBIF_TEXT;
        info.pszText = caption.data();
        SendMessageA(toolbar_, TB_SETBUTTONINFOA, kBeta, reinterpret_cast<LPARAM>(&info));
      }
      return;
    }
    switch (command) {
      case kHello: {
        // The box runs a message loop of its own, during which the band may lose its windows.
        // SinkProc holds a reference meanwhile, and SetStatus then finds a null field.
        int answer = MessageBoxA(toolbar_, "Say hello?", "Fixture", MB_YESNO);
        SetStatus(answer == IDYES ? "hello yes" : "hello no");
        break;
      }
      case kZoom:
        // A check button changes its state before it sends the command, so this reads the new
        // state.
        SetStatus(SendMessageA(toolbar_, TB_ISBUTTONCHECKED, kZoom, 0) ? "zoom on" : "zoom off");
        break;
      case kColors:
        // Sent when the user settles on an entry, so moving through the open list does not count.
        if (code == CBN_SELENDOK) {
          LRESULT chosen = SendMessageA(colors_, CB_GETCURSEL, 0, 0);
          char color[32] = "";
          SendMessageA(colors_, CB_GETLBTEXT, static_cast<WPARAM>(chosen),
                       reinterpret_cast<LPARAM>(color));
          SetStatus(std::string("color ") + color);
        }
        break;
      case kEntry:
        if ((code == EN_SETFOCUS || code == EN_KILLFOCUS) && input_site_) {
          // Tells the site when the focus enters or leaves the field, so that it can direct keys
          // to this band. The cast names one base, since the conversion to IUnknown would
          // otherwise be ambiguous.
          input_site_->OnFocusChangeIS(static_cast<IObjectWithSite*>(this), code == EN_SETFOCUS);
        }
        break;
      case kGreet:
        SetStatus("greeted");
        break;
      case kOpenFile: {
        FileDialogRequest request;
        request.owner = toolbar_;
        request.title = "Open Fixture";
        request.folder = "/tmp";
        std::optional<FileDialogAnswer> file = ShowFileDialog(request);
        // Folder "/tmp" and name "a.jpg" give "file /tmp/a.jpg"; an empty answer means that the
        // dialog was cancelled.
        SetStatus(file ? "file " + file->folder + "/" + file->file_name : "file cancelled");
        break;
      }
      case kPickFolder: {
        FolderChooserRequest request;
        request.owner = toolbar_;
        request.title = "Choose folder";
        request.folder = "/";
        std::optional<std::string> folder = ChooseFolder(request);
        SetStatus(folder ? "folder " + *folder : "folder cancelled");
        break;
      }
      case kDeeper:
        SetStatus("deeper");
        break;
      case kCustomize: {
        CustomizeDialog dialog(toolbar_);
        SetStatus(dialog.DoModal() == IDOK ? "shown " + dialog.shown() : "customize cancelled");
        break;
      }
      case kLinger:
        // exchange tests and sets in one step, so a second "Linger" while the thread runs starts
        // no other. A thread that has finished still counts as joinable and must be joined before
        // its object is deleted.
        if (!g_lingering.exchange(true)) {
          if (g_linger != nullptr && g_linger->joinable()) g_linger->join();
          delete g_linger;
          g_linger = new std::thread(&Linger);
        }
        SetStatus("lingering");
        break;
      case kQuitBrowser:
        // Quitting may take down this band's windows, so nothing after this touches them.
        browser_->Quit();
        break;
      default:
        break;
    }
  }

  void DropDown(int command) {
    if (command != kActions) return;
    HMENU menu = CreatePopupMenu();
    HMENU more = CreatePopupMenu();
    AppendMenuA(more, MF_STRING, kDeeper, "Deeper");
    AppendMenuA(menu, MF_STRING, kGreet, "&Greet");
    AppendMenuA(menu, MF_STRING, kOpenFile, "Open File...");
    AppendMenuA(menu, MF_STRING, kPickFolder, "Pick Folder...");
    AppendMenuA(menu, MF_STRING, kCustomize, "Customize...");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    // The submenu now belongs to `menu`, and DestroyMenu below destroys both.
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(more), "More");
    AppendMenuA(menu, MF_STRING, kLinger, "Linger");
    // A grayed entry cannot be chosen, so OnCommand has no case for kDisabled.
    AppendMenuA(menu, MF_STRING | MF_GRAYED, kDisabled, "Disabled entry");
    AppendMenuA(menu, MF_STRING, kQuitBrowser, "Quit browser");
    RECT place = {};
    SendMessageA(toolbar_, TB_GETRECT, kActions, reinterpret_cast<LPARAM>(&place));
    // TPM_RETURNCMD makes the call return the chosen command instead of sending it; 0 means the
    // menu was dismissed.
    UINT chosen = static_cast<UINT>(TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_NONOTIFY, place.left,
                                                     place.bottom, toolbar_, nullptr));
    DestroyMenu(menu);
    // Posted rather than called, so that the command runs after the toolbar's notification has
    // returned. "Quit browser" could otherwise destroy the toolbar while it is still waiting for
    // the answer.
    if (chosen != 0) PostMessageA(sink_, WM_COMMAND, chosen, 0);
  }

  static LRESULT SinkProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* band = reinterpret_cast<FixtureBand*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (band != nullptr && message == WM_COMMAND) {
      ComPtr<IObjectWithSite> keep(band);  // a command may end the band's windows
      band->OnCommand(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
      return 0;
    }
    if (band != nullptr && message == WM_NOTIFY) {
      // Notifications begin with an NMHDR, so the code can be read first and the larger NMTOOLBARA
      // only once the code says that it is one.
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header->code == TBN_DROPDOWN) {
        band->DropDown(reinterpret_cast<const NMTOOLBARA*>(lparam)->iItem);
        return TBDDRET_DEFAULT;
      }
    }
    return DefWindowProcA(window, message, wparam, lparam);
  }

  // Band A's keys while the page has the focus, as a band's shortcuts see
  // them.
  static LRESULT KeyboardHook(int code, WPARAM key, LPARAM data) {
    FixtureBand* band = t_keyboard_band;
    // Bit 31 of the data is set when a key is let go, so only presses pass. The modifier keys
    // themselves are left out below and named after the key instead: Ctrl and S give "key 83
    // ctrl".
    bool down = (static_cast<unsigned long>(data) & 0x80000000u) == 0;
    if (code == HC_ACTION && down && band != nullptr && key != VK_CONTROL && key != VK_SHIFT &&
        key != VK_MENU) {
      HWND focus = GetFocus();
      // Keys typed into the band's own fields fail this test; only those meant for the page are
      // shown.
      if (focus != nullptr && WindowClass(focus) == "Internet Explorer_Server") {
        std::string text = "key " + std::to_string(key);
        if ((GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0) text += " ctrl";
        if ((GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0) text += " shift";
        // Bit 29 is set while Alt is held down.
        if ((data & 0x20000000) != 0) text += " alt";
        band->SetStatus(text);
      }
    }
    // Passed on in each case, so the band watches the keys without taking them from the page.
    return CallNextHookEx(band != nullptr ? band->hook_ : nullptr, code, key, data);
  }

  const bool second_;
  ComRefCount refs_;
  // Keeps DllCanUnloadNow from agreeing while this band's code may still be called.
  ModuleLock lock_;
  ComPtr<IInputObjectSite> input_site_;
  ComPtr<IWebBrowser2> browser_;
  BrowserEventsAdvice advice_;
  HWND sink_ = nullptr;
  HWND toolbar_ = nullptr;
  HWND colors_ = nullptr;
  HWND entry_ = nullptr;
  HWND status_ = nullptr;
  HHOOK hook_ = nullptr;
  bool placement_tried_ = false;
  int clicks_ = 0;
};

// Makes bands of one kind, chosen when the factory itself is made, as CreateInstance is not told
// the CLSID.
class Factory final : public SingleInterfaceObject<IClassFactory, IID_IClassFactory> {
 public:
  explicit Factory(bool second) : second_(second) {}
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* band = new FixtureBand(second_);
    HRESULT result = band->QueryInterface(iid, object);
    // Gives up the reference held since `new`. The caller's own came from QueryInterface; if that
    // refused the interface, this Release destroys the band.
    band->Release();
    return result;
  }
  // Lets a host keep the library loaded while no band exists. Each lock has to be matched by an
  // unlock, or DllCanUnloadNow will not agree again.
  HRESULT LockServer(BOOL lock) override {
    if (lock) {
      g_module.Lock();
    } else {
      g_module.Unlock();
    }
    return S_OK;
  }

 private:
  ~Factory() = default;
  const bool second_;
};

}  // namespace

// An unknown class is refused and recorded. For the two bands a factory is made and handed over as
// in CreateInstance: QueryInterface takes the caller's reference and Release drops the first one.
EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (clsid != kBandA && clsid != kBandB) {
    Record("DllGetClassObject refused " + StringFromGUID(clsid));
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  auto* factory = new Factory(clsid == kBandB);
  HRESULT result = factory->QueryInterface(iid, object);
  factory->Release();
  return result;
}

EXPORT HRESULT DllCanUnloadNow() {
  HRESULT answer = S_OK;
  if (g_lingering) {
    answer = S_FALSE;
  } else {
    // The thread clears g_lingering just before it returns, so it may still be running code of
    // this library. Joining it makes sure that it has left before the host hears S_OK.
    if (g_linger != nullptr && g_linger->joinable()) g_linger->join();
    answer = g_module.CanUnloadNow();
  }
  Record(std::string("DllCanUnloadNow ") + (answer == S_OK ? "S_OK" : "S_FALSE"));
  return answer;
}

EXPORT HRESULT DllRegisterServer() {
  Record("DllRegisterServer");
  // The path is found from the address of a function in this library, so the entry names the file
  // wherever it was loaded from.
  std::string module = ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
  for (const auto& [clsid, name] :
       {std::pair{kBandA, "Fixture Band A"}, std::pair{kBandB, "Fixture Band B"}}) {
    std::string key = "CLSID\\" + StringFromGUID(clsid);
    WriteText(HKEY_CLASSES_ROOT, key, "", name);
    WriteText(HKEY_CLASSES_ROOT, key + "\\InprocServer32", "", module);
    // Tells COM to call the band on the apartment thread that created it, which suits its windows
    // and the hook on that thread.
    WriteText(HKEY_CLASSES_ROOT, key + "\\InprocServer32", "ThreadingModel", "Apartment");
    WriteText(HKEY_LOCAL_MACHINE, kToolbarKey, StringFromGUID(clsid).c_str(), name);
  }
  // Switched on for the user, through an invisible browser.
  ComPtr<IWebBrowser2> browser;
  // If no browser can be started, the bands are registered but not switched on, and the result is
  // still S_OK.
  if (SUCCEEDED(CoCreateInstance(CLSID_InternetExplorer, nullptr, CLSCTX_LOCAL_SERVER,
                                 IID_IWebBrowser2, browser.ReceiveVoid()))) {
    for (const CLSID& clsid : {kBandA, kBandB}) ShowBand(browser.get(), clsid);
    browser->Quit();
  }
  return S_OK;
}

// Succeeds even when the entries are already gone, so it can be repeated. BMoved is left in place,
// so band B does not move itself again after a new registration.
EXPORT HRESULT DllUnregisterServer() {
  Record("DllUnregisterServer");
  HKEY toolbar = nullptr;
  bool open =
      RegOpenKeyExA(HKEY_LOCAL_MACHINE, kToolbarKey, 0, KEY_ALL_ACCESS, &toolbar) == ERROR_SUCCESS;
  for (const CLSID& clsid : {kBandA, kBandB}) {
    // Deletes the whole tree, as InprocServer32 lies below the class's key.
    RegDeleteTreeA(HKEY_CLASSES_ROOT, ("CLSID\\" + StringFromGUID(clsid)).c_str());
    if (open) RegDeleteValueA(toolbar, StringFromGUID(clsid).c_str());
  }
  if (open) RegCloseKey(toolbar);
  return S_OK;
}
