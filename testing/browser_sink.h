#ifndef SNAPVINE_TESTING_BROWSER_SINK_H_
#define SNAPVINE_TESTING_BROWSER_SINK_H_

// Test support for code that drives a browser: a DWebBrowserEvents2 sink
// that records every event it hears, and waits that dispatch the thread's
// messages until something happened or a generous deadline passed.
//
// Threads: the browser's thread.

#include <functional>
#include <string>
#include <vector>

#include "platform/browser/browser_events.h"
#include "platform/browser/web_browser.h"

namespace testing_support {

// Dispatches messages until `done()` answers true (checked after every
// message and at least every 10 ms) or `timeout_ms` of real time passed;
// answers done().
bool DispatchUntil(const std::function<bool()>& done, int timeout_ms = 10000);
// Dispatches messages for `ms` of real time.
void DispatchFor(int ms);

// Advised on a browser's events for its lifetime (it lives on the stack:
// its reference count frees nothing). Each event becomes one line, "Name
// who" or "Name who url", where who is "top" for the browser it was advised
// on and "frame" for any other (one of its frames).
class RecordingBrowserSink final : public IDispatch {
 public:
  explicit RecordingBrowserSink(IWebBrowser2* browser);
  ~RecordingBrowserSink();
  RecordingBrowserSink(const RecordingBrowserSink&) = delete;
  RecordingBrowserSink& operator=(const RecordingBrowserSink&) = delete;

  bool advised() const { return advice_.advised(); }
  void Unadvise();

  // The lines so far, and whether one equal to `line` is among them.
  const std::vector<std::string>& events() const { return events_; }
  bool Heard(const std::string& line) const;
  void Clear() { events_.clear(); }
  // Whether DocumentComplete of the browser itself came.
  bool TopComplete() const;

  // Decides BeforeNavigate2's Cancel, given the URL and the browser.
  std::function<bool(const std::string& url, IDispatch* browser)> cancel_if;
  // Runs after each event was recorded: its DISPID, its browser (null for
  // events without one), its URL ("" when none) and its arguments.
  std::function<void(DISPID id, IDispatch* browser, const std::string& url,
                     const DISPPARAMS* params)>
      on_event;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override { return --references_; }
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* exception, UINT* argument_error) override;

 private:
  IWebBrowser2* browser_;
  BrowserEventsAdvice advice_;
  ULONG references_ = 0;
  std::vector<std::string> events_;
};

// Navigates and waits for the browser's own DocumentComplete; false when
// it did not come in time.
bool NavigateAndWait(IWebBrowser2* browser, const std::string& url, int timeout_ms = 10000);

}  // namespace testing_support

#endif  // SNAPVINE_TESTING_BROWSER_SINK_H_
