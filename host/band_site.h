#ifndef SNAPVINE_HOST_BAND_SITE_H_
#define SNAPVINE_HOST_BAND_SITE_H_

// The site a browser window gives each of its bands (IObjectWithSite::
// SetSite): the site's window, which is the window's rebar
// (IOleWindow::GetWindow); the browser, as the service SID_SWebBrowserApp
// (IServiceProvider); and the focus notifications of the band
// (IInputObjectSite).
//
// Threads: the window's user-interface thread.

#include <functional>

#include "platform/browser/web_browser.h"
#include "platform/com/desk_band.h"
#include "platform/com/input_object.h"
#include "platform/com/service_provider.h"

class BandSite final : public IInputObjectSite, public IOleWindow, public IServiceProvider {
 public:
  // `on_focus` hears each OnFocusChangeIS (true: the band took the focus).
  // The site holds a reference to `browser` until Detach.
  static ComPtr<BandSite> Create(HWND window, IWebBrowser2* browser,
                                 std::function<void(bool)> on_focus);

  // The band was taken off its site: the site lets go of the browser and
  // the callback, and answers nothing more (a band may hold it longer).
  void Detach();

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return refs_.Add(); }
  ULONG Release() override;

  HRESULT OnFocusChangeIS(IUnknown* object, BOOL set_focus) override;
  HRESULT GetWindow(HWND* window) override;
  HRESULT ContextSensitiveHelp(BOOL enter_mode) override { return E_NOTIMPL; }
  HRESULT QueryService(const GUID& service, REFIID iid, void** object) override;

 private:
  BandSite(HWND window, IWebBrowser2* browser, std::function<void(bool)> on_focus);
  ~BandSite() = default;

  ComRefCount refs_;
  HWND window_;
  ComPtr<IWebBrowser2> browser_;
  std::function<void(bool)> on_focus_;
};

#endif  // SNAPVINE_HOST_BAND_SITE_H_
