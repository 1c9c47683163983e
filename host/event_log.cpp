/*
 * Writes a browser window's events, and notes the host adds, as lines to one growing list that is
 * handed out in portions. The browser calls Invoke, which checks the arguments, tells the window's
 * own browser from a frame's by comparing with browser_, and appends a line. AdviseLast sets
 * browser_ and Unadvise clears it, so with no browser advised an event from a real browser reads
 * as a frame's. TakeNew returns what was appended since its last call.
 */
#include "host/event_log.h"

#include "platform/browser/browser_events.h"

namespace {

// The text of an argument passed as a reference to a VARIANT holding a
// string, as the browser passes URLs; false for anything else.
bool UrlArgument(const VARIANT& argument, std::string* url) {
  // The outer type is tested first because pvarVal means something only when the VARIANT is a
  // reference to another one.
  if (argument.vt != (VT_BYREF | VT_VARIANT) || argument.pvarVal == nullptr ||
      argument.pvarVal->vt != VT_BSTR) {
    return false;
  }
  *url = argument.pvarVal->bstrVal;
  return true;
}

}  // namespace

EventLog::~EventLog() { Unadvise(); }

bool EventLog::AdviseLast(IWebBrowser2* browser) {
  Unadvise();
  // browser_ is set only after the advice succeeded; on failure it stays null, as Unadvise left
  // it.
  if (!advice_.Advise(browser, this)) return false;
  browser_ = browser;
  return true;
}

void EventLog::Unadvise() {
  advice_.Unadvise();
  browser_ = nullptr;
}

void EventLog::Note(const std::string& line) { lines_.push_back(line); }

std::vector<std::string> EventLog::TakeNew() {
  // Lines are only ever appended, so taken_ never exceeds the size. With 5 lines and taken_ at 3,
  // this copies the last two.
  std::vector<std::string> fresh(lines_.begin() + static_cast<std::ptrdiff_t>(taken_),
                                 lines_.end());
  taken_ = lines_.size();
  return fresh;
}

HRESULT EventLog::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT EventLog::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT EventLog::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                         EXCEPINFO*, UINT*) {
  if (params == nullptr) return E_INVALIDARG;
  // Arguments come last first: the browser is the first (the highest index).
  auto who = [&](UINT count) -> std::string {
    // An empty result means the count or the browser's type is wrong; callers must test it before
    // they index rgvarg.
    if (params->cArgs != count || params->rgvarg == nullptr) return "";
    const VARIANT& browser = params->rgvarg[count - 1];
    if (browser.vt != VT_DISPATCH) return "";
    return browser.pdispVal == static_cast<IDispatch*>(browser_) ? "top" : "frame";
  };
  std::string url;
  switch (member) {
    case DISPID_BEFORENAVIGATE2: {
      std::string from = who(7);
      // who(7) has proved that indexes 0 to 6 exist. In reversed order, Cancel, the seventh
      // argument, is at 0 and the URL, the second, at 5.
      const VARIANT* cancel = from.empty() ? nullptr : &params->rgvarg[0];
      if (from.empty() || !UrlArgument(params->rgvarg[5], &url) ||
          cancel->vt != (VT_BYREF | VT_BOOL) || cancel->pboolVal == nullptr) {
        lines_.push_back("BeforeNavigate2 (malformed arguments)");
        break;
      }
      bool cancelled = *cancel->pboolVal != VARIANT_FALSE;
      if (from == "top") last_cancelled_ = cancelled;
      lines_.push_back("BeforeNavigate2 " + from + " " + url + (cancelled ? " cancelled" : ""));
      break;
    }
    case DISPID_NAVIGATECOMPLETE2:
    case DISPID_DOCUMENTCOMPLETE: {
      const char* name =
          member == DISPID_NAVIGATECOMPLETE2 ? "NavigateComplete2" : "DocumentComplete";
      std::string from = who(2);
      if (from.empty() || !UrlArgument(params->rgvarg[0], &url)) {
        lines_.push_back(std::string(name) + " (malformed arguments)");
        break;
      }
      if (member == DISPID_DOCUMENTCOMPLETE && from == "top") ++documents_completed_;
      lines_.push_back(std::string(name) + " " + from + " " + url);
      break;
    }
    case DISPID_DOWNLOADCOMPLETE:
      lines_.push_back("DownloadComplete");
      break;
    case DISPID_ONQUIT:
      lines_.push_back("OnQuit");
      // The line is written first, so the callback already finds OnQuit in the log.
      if (on_quit) on_quit();
      break;
    default:
      break;
  }
  return S_OK;
}
