/*
 * Gives a band its window, its browser and a place to report focus changes, all through one
 * reference-counted object. Create hands out the first pointer and QueryInterface the further
 * ones. After Detach the object may live on in a band's hands, but its window, browser and
 * callback are gone, so the methods test for null.
 */
#include "host/band_site.h"

ComPtr<BandSite> BandSite::Create(HWND window, IWebBrowser2* browser,
                                  std::function<void(bool)> on_focus) {
  ComPtr<BandSite> site;
  *site.Receive() = new BandSite(window, browser, std::move(on_focus));
  return site;
}

BandSite::BandSite(HWND window, IWebBrowser2* browser, std::function<void(bool)> on_focus)
    : window_(window), browser_(browser), on_focus_(std::move(on_focus)) {}

void BandSite::Detach() {
  window_ = nullptr;
  browser_.Reset();
  on_focus_ = nullptr;
}

ULONG BandSite::Release() {
  // The count is kept in a local because `refs_` is gone after the delete.
  ULONG left = refs_.Drop();
  if (left == 0) delete this;
  return left;
}

HRESULT BandSite::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  // IUnknown is reachable through three bases. COM identity needs the same pointer each time, so
  // one base is picked for it.
  if (iid == IID_IUnknown || iid == IID_IInputObjectSite) {
    *object = static_cast<IInputObjectSite*>(this);
  } else if (iid == IID_IOleWindow) {
    *object = static_cast<IOleWindow*>(this);
  } else if (iid == IID_IServiceProvider) {
    *object = static_cast<IServiceProvider*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

HRESULT BandSite::OnFocusChangeIS(IUnknown*, BOOL set_focus) {
  if (on_focus_) on_focus_(set_focus != FALSE);
  return S_OK;
}

HRESULT BandSite::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = window_;
  return window_ != nullptr ? S_OK : E_FAIL;
}

HRESULT BandSite::QueryService(const GUID& service, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (service != SID_SWebBrowserApp || !browser_) return E_NOINTERFACE;
  return browser_->QueryInterface(iid, object);
}
