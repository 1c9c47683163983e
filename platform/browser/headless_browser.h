#ifndef SNAPVINE_PLATFORM_BROWSER_HEADLESS_BROWSER_H_
#define SNAPVINE_PLATFORM_BROWSER_HEADLESS_BROWSER_H_

// The headless browser: one per browser window, living on the thread that
// creates it (its user-interface thread), which must run a message loop.
//
// Navigation. Navigate2 resolves the address against the current one and
// fires BeforeNavigate2 before it returns; a sink may cancel it there, and
// LocationURL still answers the old address meanwhile. A navigation that is
// not cancelled drops the ready state to loading before Navigate2 returns
// and is fetched on a loader thread (page_fetch.h). When the page is there,
// on the user-interface thread: the new document replaces the old one,
// NavigateComplete2 fires, the frames and iframes of the document start
// their own navigations as child browsers; once every frame is complete,
// DownloadComplete and then DocumentComplete fire, the ready state being
// complete already. A frame's DocumentComplete comes before its parent's,
// so the top level's comes last. A failed fetch shows a short page saying
// why, with the same events.
//
// A navigation that starts while another is loading replaces it: nothing of
// the replaced one (its frames' included) arrives any more.
//
// Documents. Document gives the document model (platform/html) of the page
// shown. The browser runs no script and fetches nothing but pages and
// frames; pictures of local pages (file:, res:, about:) with file: addresses get
// their natural size read, and an img whose source is set or written anew
// has the ready state "loading" until a posted message has read it, then
// "complete" (page_document.h). The document and its nodes are replaced by
// the next navigation: hold no pointer into them across a wait that
// dispatches messages.
//
// COM: the browser answers IWebBrowser2 (and IWebBrowserApp, IDispatch),
// IConnectionPointContainer with the DWebBrowserEvents2 point
// (browser_events.h), IServiceProvider (SID_SWebBrowserApp gives the
// top-level browser) and IOleContainer (its document's embedded objects:
// the frames' browsers, in document order).
//
// Threads: every call on the browser's thread; the last reference is
// released there too.

#include <functional>
#include <string>

#include "platform/browser/page_document.h"
#include "platform/browser/web_browser.h"
#include "platform/com/com.h"
#include "platform/win/win_types.h"

struct HeadlessBrowserOptions {
  // Where GoHome goes.
  std::string home_url = "about:blank";
  // The document window's client size.
  int client_width = 800;
  int client_height = 600;
  // Reads the natural size of local pictures; null reads none.
  PictureSizeReader picture_size_reader = nullptr;
  // Hears every ShowBrowserBar that succeeds, after the browser recorded it:
  // the band class in its canonical braced form and whether it is to show.
  // This is how the program that hosts the bands (which the headless browser
  // does not do) keeps the user's choice and shows or hides the band. Called
  // on the browser's thread inside ShowBrowserBar: it must not call back
  // into the caller's band; work that does is posted.
  std::function<void(const std::string& clsid, bool show)> on_browser_bar;
};

class HeadlessBrowser : public IWebBrowser2 {
 public:
  // A new browser with its windows, on the calling thread, showing nothing
  // yet (no document, ready state uninitialized). The caller holds the one
  // reference; null when its windows cannot be made.
  static ComPtr<HeadlessBrowser> Create(const HeadlessBrowserOptions& options = {});

  virtual void SetHomeUrl(const std::string& url) = 0;
  // The document window's new client size; the frame follows it.
  virtual void SetClientSize(int width, int height) = 0;

  // The windows (null once the browser quit).
  virtual HWND FrameWindow() = 0;
  virtual HWND DocumentWindow() = 0;
  // Null while no rebar control exists.
  virtual HWND RebarWindow() = 0;

  // Whether the last ShowBrowserBar for the band class `clsid` (in its
  // braced text form, any case) showed it.
  virtual bool IsBrowserBarShown(const std::string& clsid) = 0;

 protected:
  ~HeadlessBrowser() = default;
};

#endif  // SNAPVINE_PLATFORM_BROWSER_HEADLESS_BROWSER_H_
