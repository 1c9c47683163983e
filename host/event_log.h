#ifndef SNAPVINE_HOST_EVENT_LOG_H_
#define SNAPVINE_HOST_EVENT_LOG_H_

// A browser window's event log: a DWebBrowserEvents2 sink that writes one
// line per event, and the host's own notes (bands loaded, shown, released).
//   BeforeNavigate2 top URL          (" cancelled" when a band cancelled it)
//   NavigateComplete2 top URL
//   DownloadComplete
//   DocumentComplete frame URL
//   OnQuit
// "top" is the window's browser, "frame" a frame's. The sink is advised
// again after every band, so that it hears each event last: it then sees
// what the bands answered, and at OnQuit it knows that every band has heard
// it (the window then takes its bands down, before the browser's windows
// go). Arguments are checked by count and type before they are read.
//
// Threads: the window's user-interface thread. The log lives inside its
// window; its reference count frees nothing.

#include <functional>
#include <string>
#include <vector>

#include "platform/browser/browser_events.h"
#include "platform/browser/web_browser.h"

class EventLog final : public IDispatch {
 public:
  EventLog() = default;
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Advises (again) on `browser`'s events, after every sink advised so far.
  bool AdviseLast(IWebBrowser2* browser);
  void Unadvise();

  // A line of the host's own.
  void Note(const std::string& line);
  // The lines written since the last call.
  std::vector<std::string> TakeNew();

  // How many DocumentComplete of the window's own browser came.
  int documents_completed() const { return documents_completed_; }
  // Whether the last BeforeNavigate2 of the window's browser was cancelled.
  bool last_navigation_cancelled() const { return last_cancelled_; }

  // Runs when OnQuit reaches the log.
  std::function<void()> on_quit;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override { return --references_; }
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* exception, UINT* argument_error) override;

 private:
  IWebBrowser2* browser_ = nullptr;
  BrowserEventsAdvice advice_;
  ULONG references_ = 0;
  std::vector<std::string> lines_;
  size_t taken_ = 0;
  int documents_completed_ = 0;
  bool last_cancelled_ = false;
};

#endif  // SNAPVINE_HOST_EVENT_LOG_H_
