#include "platform/browser/browser_calls.h"

HRESULT NavigateTo(IWebBrowser2* browser, const char* url) {
  if (browser == nullptr || url == nullptr) return E_POINTER;
  VARIANT address;
  address.vt = VT_BSTR;
  address.bstrVal = url;
  return browser->Navigate2(&address, nullptr, nullptr, nullptr, nullptr);
}

HRESULT ShowBandBar(IWebBrowser2* browser, const char* clsid) {
  if (browser == nullptr || clsid == nullptr) return E_POINTER;
  VARIANT band;
  band.vt = VT_BSTR;
  band.bstrVal = clsid;
  VARIANT show;
  show.vt = VT_BOOL;
  show.boolVal = VARIANT_TRUE;
  VARIANT size;
  return browser->ShowBrowserBar(&band, &show, &size);
}
