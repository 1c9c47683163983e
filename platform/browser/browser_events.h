#ifndef SNAPVINE_PLATFORM_BROWSER_BROWSER_EVENTS_H_
#define SNAPVINE_PLATFORM_BROWSER_BROWSER_EVENTS_H_

// DWebBrowserEvents2: the browser's events, delivered to each advised sink
// through IDispatch::Invoke (DISPATCH_METHOD, IID_NULL, locale 0) with the
// Win32 argument layout, last argument first:
//
//   BeforeNavigate2 (250)    rgvarg[6] the browser navigating (VT_DISPATCH: the
//                            top-level browser or a frame's), [5] URL, [4]
//                            flags, [3] target frame name, [2] post data, [1]
//                            headers (each VT_BYREF|VT_VARIANT), [0] Cancel
//                            (VT_BYREF|VT_BOOL): a sink that sets it to
//                            VARIANT_TRUE cancels the navigation
//   NavigateComplete2 (252)  rgvarg[1] the browser, [0] URL (VT_BYREF|VT_VARIANT)
//   DocumentComplete (259)   as NavigateComplete2
//   DownloadComplete (104)   no arguments
//   OnQuit (253)             no arguments
//
// A frame's events reach the sinks of its own browser and then those of
// every browser around it, so that the top-level browser's sinks hear all.
//
// Threads: everything here runs on the browser's user-interface thread.

#include <string>
#include <utility>
#include <vector>

#include "platform/com/connection_point.h"
#include "platform/com/variant.h"

constexpr DISPID DISPID_BEFORENAVIGATE2 = 250;
constexpr DISPID DISPID_NAVIGATECOMPLETE2 = 252;
constexpr DISPID DISPID_ONQUIT = 253;
constexpr DISPID DISPID_DOCUMENTCOMPLETE = 259;
constexpr DISPID DISPID_DOWNLOADCOMPLETE = 104;

// {34A715A0-6587-11D0-924A-0020AFC7AC4D}
constexpr IID DIID_DWebBrowserEvents2 = {
    0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};

// The connection point of one browser's DWebBrowserEvents2: the advised
// sinks, by cookie. It is part of its container (the browser), whose
// reference count it shares.
class BrowserConnectionPoint final : public IConnectionPoint {
 public:
  // `container` must outlive the point (it owns it).
  explicit BrowserConnectionPoint(IConnectionPointContainer* container) : container_(container) {}

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return container_->AddRef(); }
  ULONG Release() override { return container_->Release(); }
  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT Unadvise(DWORD cookie) override;

  // Invokes event `id` on every sink advised now, in the order of advising;
  // a sink unadvised meanwhile (by an earlier sink's handler) is skipped.
  void Fire(DISPID id, DISPPARAMS* params);
  // Releases every sink.
  void Clear() { sinks_.clear(); }

 private:
  IConnectionPointContainer* container_;
  std::vector<std::pair<DWORD, ComPtr<IDispatch>>> sinks_;
  DWORD next_cookie_ = 1;
};

// The arguments of BeforeNavigate2 about `browser` going to `url`, laid
// out as above; `cancel` is what the sinks set.
struct BeforeNavigate2Args {
  BeforeNavigate2Args(IDispatch* browser, const std::string& url);
  BeforeNavigate2Args(const BeforeNavigate2Args&) = delete;
  BeforeNavigate2Args& operator=(const BeforeNavigate2Args&) = delete;
  bool Cancelled() const { return cancel != VARIANT_FALSE; }

  VARIANT url, flags, target_frame, post_data, headers;
  VARIANT_BOOL cancel = VARIANT_FALSE;
  VARIANT args[7];
  DISPPARAMS params;
};

// The arguments of NavigateComplete2 and DocumentComplete.
struct BrowserUrlArgs {
  BrowserUrlArgs(IDispatch* browser, const std::string& url);
  BrowserUrlArgs(const BrowserUrlArgs&) = delete;
  BrowserUrlArgs& operator=(const BrowserUrlArgs&) = delete;

  VARIANT url;
  VARIANT args[2];
  DISPPARAMS params;
};

// A sink's advice on one browser's DWebBrowserEvents2, for sinks that keep
// it themselves (a band, an event log): Advise finds the browser's point and
// advises the sink; Unadvise, also run on destruction, undoes it.
class BrowserEventsAdvice {
 public:
  BrowserEventsAdvice() = default;
  ~BrowserEventsAdvice() { Unadvise(); }
  BrowserEventsAdvice(const BrowserEventsAdvice&) = delete;
  BrowserEventsAdvice& operator=(const BrowserEventsAdvice&) = delete;

  // Unadvises first; false, with nothing advised, when `browser` is null,
  // fires no such events or refuses `sink`.
  bool Advise(IUnknown* browser, IDispatch* sink);
  void Unadvise();
  bool advised() const { return cookie_ != 0; }

 private:
  ComPtr<IConnectionPoint> point_;
  DWORD cookie_ = 0;
};

#endif  // SNAPVINE_PLATFORM_BROWSER_BROWSER_EVENTS_H_
