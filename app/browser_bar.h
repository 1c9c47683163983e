#ifndef SNAPVINE_APP_BROWSER_BAR_H_
#define SNAPVINE_APP_BROWSER_BAR_H_

// Asks `browser` to show the tool band of class `clsid` (its braced text),
// which also keeps it shown for the user's later windows. The browser's
// answer; E_POINTER without a browser.
//
// Threads: the browser's thread.

#include "platform/browser/web_browser.h"

HRESULT ShowBandBar(IWebBrowser2* browser, const char* clsid);

#endif  // SNAPVINE_APP_BROWSER_BAR_H_
