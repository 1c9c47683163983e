#ifndef SNAPVINE_PLATFORM_BROWSER_WEB_BROWSER_H_
#define SNAPVINE_PLATFORM_BROWSER_WEB_BROWSER_H_

// The browser's automation face, in the shape of IWebBrowser2: what the band,
// the view page and a download job call on the browser of one window.
//
// Threads: a browser lives on its window's user-interface thread, and every
// call is made on that thread. Nothing here waits for the network: Navigate2
// starts a load and returns; its events arrive later through the message
// loop (see the browser's events interface).
//
// Strings are UTF-8 (BSTR is std::string). Out parameters that hand out an
// interface add a reference for the caller.

#include "platform/com/variant.h"
#include "platform/win/win_types.h"

namespace html {
class Document;
}

using READYSTATE = int;
constexpr READYSTATE READYSTATE_UNINITIALIZED = 0;
constexpr READYSTATE READYSTATE_LOADING = 1;
constexpr READYSTATE READYSTATE_LOADED = 2;
constexpr READYSTATE READYSTATE_INTERACTIVE = 3;
constexpr READYSTATE READYSTATE_COMPLETE = 4;

using SHANDLE_PTR = LONG_PTR;

struct IWebBrowser2 : IDispatch {
  // Starts loading `url` (a VT_BSTR, resolved against the current URL);
  // the other arguments may be null. Returns once BeforeNavigate2 was fired:
  // S_OK whether or not a handler cancelled it.
  virtual HRESULT Navigate2(const VARIANT* url, const VARIANT* flags, const VARIANT* target_frame,
                            const VARIANT* post_data, const VARIANT* headers) = 0;
  virtual HRESULT GoBack() = 0;
  virtual HRESULT GoHome() = 0;
  // Closes the browser: OnQuit is fired first.
  virtual HRESULT Quit() = 0;
  // The address of the document shown (the old one while a new one loads).
  virtual HRESULT get_LocationURL(BSTR* url) = 0;
  // The title of the document shown, else its address.
  virtual HRESULT get_LocationName(BSTR* name) = 0;
  virtual HRESULT get_ReadyState(READYSTATE* state) = 0;
  // The document shown: borrowed, owned by the browser, valid on its thread
  // until the next navigation replaces it or the browser goes. Null (and
  // S_FALSE) before the first document.
  virtual HRESULT get_Document(html::Document** document) = 0;
  // The browser's top-level (frame) window.
  virtual HRESULT get_HWND(SHANDLE_PTR* window) = 0;
  // Shows or hides the explorer bar or tool band of class `clsid` (a VT_BSTR
  // of the class id in its braced text form).
  virtual HRESULT ShowBrowserBar(const VARIANT* clsid, const VARIANT* show,
                                 const VARIANT* size) = 0;

 protected:
  ~IWebBrowser2() = default;
};

// {D30C1661-CDAF-11D0-8A3E-00C04FC9E26E}
constexpr IID IID_IWebBrowser2 = {
    0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
// {0002DF05-0000-0000-C000-000000000046}
constexpr IID IID_IWebBrowserApp = {
    0x0002DF05, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// The browser application's class: what a band library creates (out of
// process, invisible) to switch its band on for the user.
// {0002DF01-0000-0000-C000-000000000046}
constexpr CLSID CLSID_InternetExplorer = {
    0x0002DF01, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// The service id under which a browser's site answers the browser itself.
constexpr GUID SID_SWebBrowserApp = IID_IWebBrowserApp;

#endif  // SNAPVINE_PLATFORM_BROWSER_WEB_BROWSER_H_
