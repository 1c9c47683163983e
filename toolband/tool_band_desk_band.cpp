#include "toolband/tool_band_desk_band.h"

#include "platform/base/kernel.h"
#include "platform/browser/browser_events.h"
#include "platform/com/service_provider.h"
#include "platform/win/key_state.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "platform/win/window_text.h"
#include "toolband/activation_context_scope.h"
#include "toolband/registry_string.h"
#include "toolband/tool_band_ctrl.h"
#include "toolband/tool_band_host.h"
#include "toolband/tool_band_reflection_wnd.h"

namespace {

constexpr int kMinBandWidth = 80;

// Stores `window` in *result (an HWND) when it is a browser frame and stops
// the enumeration; otherwise tries its parent (which may store one) and goes
// on, so that a later frame found directly replaces one found via a parent.
BOOL FindBrowserFrameProc(HWND window, LPARAM result) {
  if (window == nullptr) return TRUE;
  if (IsWindowClass(window, "CabinetWClass") || IsWindowClass(window, "IEFrame")) {
    *reinterpret_cast<HWND*>(result) = window;
    return FALSE;
  }
  FindBrowserFrameProc(GetParent(window), result);
  return TRUE;
}

// The keys that the toolbar's edit fields take from the browser: always, or
// only with Control held.
bool IsEditingKey(WPARAM key) {
  switch (key) {
    case VK_BACK:
    case VK_RETURN:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_DELETE:
      return true;
    default:
      return false;
  }
}

bool IsClipboardKey(WPARAM key) { return key == 'C' || key == 'V' || key == 'X'; }

}  // namespace

CToolBandDeskBand::CToolBandDeskBand(CToolBandHost* host) : host_(host) {}

CToolBandDeskBand::~CToolBandDeskBand() { DestroyBandWindow(false); }

HRESULT CToolBandDeskBand::SetSite(IUnknown* site) {
  ComPtr<IInputObjectSite> input_site;
  if (site != nullptr) {
    const HRESULT queried =
        site->QueryInterface(IID_IInputObjectSite, input_site.ReceiveVoid());
    if (FAILED(queried) && queried != E_NOINTERFACE) return queried;
  }
  // A band is sited once at a time: the old site goes before a new one.
  RemoveSite();
  if (!input_site) return S_OK;
  input_site_ = input_site;

  ComPtr<IOleWindow> site_window;
  if (SUCCEEDED(input_site_->QueryInterface(IID_IOleWindow, site_window.ReceiveVoid())) &&
      site_window) {
    site_window->GetWindow(&site_window_);
  }
  if (site_window_ == nullptr) return E_FAIL;

  ComPtr<IServiceProvider> services;
  if (FAILED(input_site_->QueryInterface(IID_IServiceProvider, services.ReceiveVoid())) ||
      !services) {
    return E_POINTER;
  }
  ComPtr<IWebBrowser2> browser;
  if (FAILED(services->QueryService(SID_SWebBrowserApp, IID_IWebBrowser2,
                                    browser.ReceiveVoid())) ||
      !browser) {
    return E_FAIL;
  }
  browser_ = browser;
  host_->SetBrowser(browser_.get());

  if (FAILED(browser_->QueryInterface(IID_IConnectionPointContainer, container_.ReceiveVoid())) ||
      !container_) {
    return E_POINTER;
  }
  FindBrowserFrame();
  host_->SetFrameWindow(frame_window_);
  if (!AdviseBrowserEvents()) return E_FAIL;
  if (!CreateBandWindow()) return E_FAIL;
  return S_OK;
}

HRESULT CToolBandDeskBand::GetSite(REFIID iid, void** site) {
  if (site != nullptr) *site = nullptr;
  return E_FAIL;
}

void CToolBandDeskBand::RemoveSite() {
  DestroyBandWindow(true);
  UnadviseBrowserEvents();
  container_.Reset();
  browser_.Reset();
  input_site_.Reset();
  cookie_ = 0;
  frame_window_ = nullptr;
  site_window_ = nullptr;
}

bool CToolBandDeskBand::FindBrowserFrame() {
  HWND result = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindBrowserFrameProc, reinterpret_cast<LPARAM>(&result));
  if (!IsWindow(result)) {
    result = nullptr;
    FindBrowserFrameProc(site_window_, reinterpret_cast<LPARAM>(&result));
  }
  frame_window_ = IsWindow(result) ? result : nullptr;
  return frame_window_ != nullptr;
}

bool CToolBandDeskBand::AdviseBrowserEvents() {
  ComPtr<IConnectionPoint> point;
  if (FAILED(container_->FindConnectionPoint(DIID_DWebBrowserEvents2, point.Receive())) ||
      !point) {
    return false;
  }
  DWORD cookie = 0;
  if (FAILED(point->Advise(static_cast<IDispatch*>(this), &cookie))) return false;
  cookie_ = cookie;
  return true;
}

void CToolBandDeskBand::UnadviseBrowserEvents() {
  if (cookie_ == 0 || !container_) return;
  ComPtr<IConnectionPoint> point;
  if (SUCCEEDED(container_->FindConnectionPoint(DIID_DWebBrowserEvents2, point.Receive())) &&
      point) {
    point->Unadvise(cookie_);
  }
  cookie_ = 0;
}

bool CToolBandDeskBand::CreateBandWindow() {
  CActivationContextScope scope;
  reflection_ = CToolBandReflectionWnd::CreateReflectionWindow(site_window_);
  if (reflection_ == nullptr) return false;
  reflection_window_ = reflection_->hwnd();
  toolbar_ = host_->CreateToolbar(reflection_window_, static_cast<IInputObject*>(this),
                                  input_site_.get());
  toolbar_window_ = toolbar_ != nullptr ? toolbar_->hwnd() : nullptr;
  return toolbar_ != nullptr;
}

void CToolBandDeskBand::DestroyBandWindow(bool tell_host) {
  CActivationContextScope scope;
  if (tell_host) host_->ReleaseToolbar();
  if (toolbar_ != nullptr && IsWindow(toolbar_window_)) toolbar_->DestroyWindow();
  if (reflection_ != nullptr && IsWindow(reflection_window_)) reflection_->DestroyWindow();
  toolbar_ = nullptr;
  toolbar_window_ = nullptr;
  reflection_ = nullptr;
  reflection_window_ = nullptr;
}

CToolBandCtrl* CToolBandDeskBand::GetToolbarWindow() const {
  return toolbar_ != nullptr && IsWindow(toolbar_window_) ? toolbar_ : nullptr;
}

HRESULT CToolBandDeskBand::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = GetToolbarWindow() != nullptr ? toolbar_window_ : nullptr;
  return S_OK;
}

HRESULT CToolBandDeskBand::ShowDW(BOOL show) {
  if (GetToolbarWindow() != nullptr) ShowWindow(toolbar_window_, show ? SW_SHOW : SW_HIDE);
  return S_OK;
}

HRESULT CToolBandDeskBand::CloseDW(DWORD reserved) { return ShowDW(FALSE); }

HRESULT CToolBandDeskBand::GetBandInfo(DWORD band_id, DWORD view_mode, DESKBANDINFO* info) {
  if (info == nullptr) return E_INVALIDARG;
  const int height = GetBandHeight();
  if (info->dwMask & DBIM_MINSIZE) info->ptMinSize = {kMinBandWidth, height};
  if (info->dwMask & DBIM_MAXSIZE) info->ptMaxSize = {-1, height};
  if (info->dwMask & DBIM_INTEGRAL) info->ptIntegral = {1, 1};
  if (info->dwMask & DBIM_ACTUAL) info->ptActual = {kMinBandWidth, height};
  if (info->dwMask & DBIM_TITLE) info->wszTitle.clear();
  if (info->dwMask & DBIM_MODEFLAGS) info->dwModeFlags = DBIMF_USECHEVRON;
  info->dwMask &= ~DBIM_BKCOLOR;
  return S_OK;
}

HRESULT CToolBandDeskBand::UIActivateIO(BOOL activate, MSG* message) {
  if (activate && message != nullptr) host_->UIActivateToolbar();
  return S_OK;
}

HRESULT CToolBandDeskBand::HasFocusIO() { return host_->ToolbarHasFocus() ? S_OK : S_FALSE; }

HRESULT CToolBandDeskBand::TranslateAcceleratorIO(MSG* message) {
  if (message == nullptr) return S_FALSE;
  if (message->message == WM_KEYDOWN || message->message == WM_KEYUP) {
    const bool control = (GetKeyState(VK_CONTROL) & 0x80) != 0;
    if (!IsEditingKey(message->wParam) && !(control && IsClipboardKey(message->wParam))) {
      return S_FALSE;
    }
  }
  TranslateMessage(message);
  DispatchMessageA(message);
  return S_OK;
}

HRESULT CToolBandDeskBand::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT CToolBandDeskBand::Invoke(DISPID member, REFIID iid, LCID locale, WORD flags,
                                  DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                  UINT* argument_error) {
  if (params == nullptr) return E_INVALIDARG;
  if (member == DISPID_NAVIGATECOMPLETE2 && !first_navigation_handled_) {
    // Without a toolbar nothing is shown and "FirstRun" stays unwritten,
    // so the band shows itself once it has one.
    if (IToolBandToolbar* toolbar = host_->GetToolbar()) {
      first_navigation_handled_ = true;
      HKEY root = nullptr;
      const char* key_path = nullptr;
      const char* value_name = nullptr;
      host_->GetLayoutRegistryLocation(&root, &key_path, &value_name);
      if (IsFirstRun(root, key_path)) toolbar->ShowBand(host_->GetClsidString());
    }
  } else if (member == DISPID_ONQUIT) {
    host_->Detach();
  }
  return S_OK;
}

bool CToolBandDeskBand::IsFirstRun(HKEY root, const char* key_path) {
  if (!ReadRegistryString(root, key_path, "FirstRun").empty()) return false;
  WriteRegistryString(root, key_path, "FirstRun", "No");
  return true;
}
