#ifndef SNAPVINE_PLATFORM_BROWSER_BROWSER_CALLS_H_
#define SNAPVINE_PLATFORM_BROWSER_BROWSER_CALLS_H_

// Calls on a browser, with their arguments made as the browser takes them.
// Each answers the browser's result; E_POINTER without a browser or text.
//
// Threads: the browser's thread.

#include "platform/browser/web_browser.h"

// Starts loading `url` in the browser (BeforeNavigate2 fires before it
// returns).
HRESULT NavigateTo(IWebBrowser2* browser, const char* url);

// Asks the browser to show the tool band of class `clsid` (its braced
// text), which also keeps it shown for the user's later windows.
HRESULT ShowBandBar(IWebBrowser2* browser, const char* clsid);

#endif  // SNAPVINE_PLATFORM_BROWSER_BROWSER_CALLS_H_
