/*
 * Packs its arguments into VARIANTs for ShowBrowserBar; the size argument goes along without a
 * value set here.
 */
#include "app/browser_bar.h"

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
