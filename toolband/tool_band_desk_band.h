#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_DESK_BAND_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_DESK_BAND_H_

// The framework's part of the band object that the browser makes for each of
// its windows: the band's window, docking, input-object and site behaviour.
// Given a site, it finds the browser and its frame window, connects to the
// browser's DWebBrowserEvents2, and creates the reflection window and,
// through its host, the toolbar. It handles two browser events itself: the
// first NavigateComplete2 puts the band on a rebar row of its own, once per
// user ("FirstRun" at the host's registry location), and OnQuit detaches the
// host.
//
// The product's band class derives from this class and supplies the COM
// identity (QueryInterface, AddRef, Release; it must answer IDispatch, and
// IInputObject, for the objects this class hands out) and its own reaction
// to browser events, passing every event it does not consume to Invoke.
//
// Sites: SetSite with a site while the band holds one first removes the old
// one (its windows destroyed, its event connection undone), so the band is
// never connected twice. Removing the site destroys the windows (the host
// first lets go of the toolbar's items and plug-ins) and disconnects the
// events once. Errors are answered as HRESULTs; nothing is thrown.
//
// Ownership: holds one reference each to the browser, its connection-point
// container and the site. The host is not owned and must outlive the band;
// the windows delete their objects when they go.
//
// Threads: every call comes on the browser window's user-interface thread.

#include "platform/browser/web_browser.h"
#include "platform/com/connection_point.h"
#include "platform/com/desk_band.h"
#include "platform/com/input_object.h"
#include "platform/com/object_with_site.h"
#include "platform/com/variant.h"
#include "platform/registry/registry.h"
#include "platform/win/win_types.h"

class CToolBandCtrl;
class CToolBandHost;
class CToolBandReflectionWnd;

class CToolBandDeskBand : public IObjectWithSite,
                          public IInputObject,
                          public IDeskBand,
                          public IDispatch {
 public:
  static constexpr int kBandHeight = 22;

  // `host` (not owned) is the object the band hosts.
  explicit CToolBandDeskBand(CToolBandHost* host);
  CToolBandDeskBand(const CToolBandDeskBand&) = delete;
  CToolBandDeskBand& operator=(const CToolBandDeskBand&) = delete;

  // IObjectWithSite. SetSite: S_OK; E_FAIL when the site has no window or
  // browser, the events cannot be connected or the toolbar cannot be built;
  // E_POINTER when the site offers no services or the browser no
  // connection points; a failed query of the site is answered as it came.
  HRESULT SetSite(IUnknown* site) override;
  // E_FAIL: the band keeps no site of its own.
  HRESULT GetSite(REFIID iid, void** site) override;

  // IOleWindow: the toolbar's window, null before it exists.
  HRESULT GetWindow(HWND* window) override;
  HRESULT ContextSensitiveHelp(BOOL enter_mode) override { return E_NOTIMPL; }

  // IDockingWindow: shows or hides the toolbar when there is one.
  HRESULT ShowDW(BOOL show) override;
  HRESULT CloseDW(DWORD reserved) override;
  HRESULT ResizeBorderDW(const RECT* border, IUnknown* site, BOOL reserved) override {
    return E_NOTIMPL;
  }

  // IDeskBand: at least 80 by the band height, as wide as the rebar allows,
  // ideally 80 wide; no title; a chevron; the rebar's own background.
  HRESULT GetBandInfo(DWORD band_id, DWORD view_mode, DESKBANDINFO* info) override;

  // IInputObject. UIActivateIO activates the toolbar for a message that
  // came with an activation. TranslateAcceleratorIO gives the toolbar's
  // edit fields the editing keys (Backspace, Enter, End, Home, the arrows,
  // Delete) and, with Control held, C, V and X; other keys are the
  // browser's (S_FALSE). Every other message is dispatched.
  HRESULT UIActivateIO(BOOL activate, MSG* message) override;
  HRESULT HasFocusIO() override;
  HRESULT TranslateAcceleratorIO(MSG* message) override;

  // IDispatch: the browser's events. E_INVALIDARG without parameters, else
  // S_OK.
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* exception, UINT* argument_error) override;

  int GetBandHeight() const { return kBandHeight; }
  // The toolbar window, while it exists.
  CToolBandCtrl* GetToolbarWindow() const;

 protected:
  // Destroys the windows that are left; the host is gone by then.
  virtual ~CToolBandDeskBand();

 private:
  // The band's windows go, the events are disconnected and the browser, its
  // container and the site released.
  void RemoveSite();
  bool FindBrowserFrame();
  bool AdviseBrowserEvents();
  void UnadviseBrowserEvents();
  bool CreateBandWindow();
  // Destroys the toolbar, then the reflection window; `tell_host` lets the
  // host release the toolbar's items and plug-ins first.
  void DestroyBandWindow(bool tell_host);
  bool IsFirstRun(HKEY root, const char* key_path);

  ComPtr<IWebBrowser2> browser_;
  ComPtr<IConnectionPointContainer> container_;
  DWORD cookie_ = 0;
  HWND frame_window_ = nullptr;
  HWND site_window_ = nullptr;
  // The window objects delete themselves; their handles tell whether they
  // still exist.
  CToolBandReflectionWnd* reflection_ = nullptr;
  HWND reflection_window_ = nullptr;
  CToolBandCtrl* toolbar_ = nullptr;
  HWND toolbar_window_ = nullptr;
  ComPtr<IInputObjectSite> input_site_;
  CToolBandHost* const host_;
  bool first_navigation_handled_ = false;
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_DESK_BAND_H_
