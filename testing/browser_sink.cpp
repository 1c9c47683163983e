#include "testing/browser_sink.h"

#include <algorithm>
#include <chrono>

#include "platform/browser/browser_calls.h"
#include "platform/browser/browser_events.h"
#include "platform/win/message_pump.h"

namespace testing_support {

namespace {

const char* EventName(DISPID id) {
  switch (id) {
    case DISPID_BEFORENAVIGATE2:
      return "BeforeNavigate2";
    case DISPID_NAVIGATECOMPLETE2:
      return "NavigateComplete2";
    case DISPID_DOCUMENTCOMPLETE:
      return "DocumentComplete";
    case DISPID_DOWNLOADCOMPLETE:
      return "DownloadComplete";
    case DISPID_ONQUIT:
      return "OnQuit";
    default:
      return "Event";
  }
}

std::string Text(const VARIANT& argument) {
  VARIANT text;
  return SUCCEEDED(VariantChangeType(&text, &argument, 0, VT_BSTR)) ? text.bstrVal : "";
}

}  // namespace

bool DispatchUntil(const std::function<bool()>& done, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  WaitWhileDispatching([&] { return !done() && std::chrono::steady_clock::now() < deadline; }, 10);
  return done();
}

void DispatchFor(int ms) {
  DispatchUntil([] { return false; }, ms);
}

RecordingBrowserSink::RecordingBrowserSink(IWebBrowser2* browser) : browser_(browser) {
  advice_.Advise(browser, this);
}

RecordingBrowserSink::~RecordingBrowserSink() { Unadvise(); }

void RecordingBrowserSink::Unadvise() { advice_.Unadvise(); }

bool RecordingBrowserSink::Heard(const std::string& line) const {
  return std::find(events_.begin(), events_.end(), line) != events_.end();
}

bool RecordingBrowserSink::TopComplete() const {
  return std::any_of(events_.begin(), events_.end(), [](const std::string& line) {
    return line.rfind("DocumentComplete top", 0) == 0;
  });
}

HRESULT RecordingBrowserSink::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT RecordingBrowserSink::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT RecordingBrowserSink::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params,
                                     VARIANT*, EXCEPINFO*, UINT*) {
  if (params == nullptr) return E_INVALIDARG;
  IDispatch* browser = nullptr;
  std::string url;
  if (params->cArgs >= 2) {
    const VARIANT& who = params->rgvarg[params->cArgs - 1];
    if (who.vt == VT_DISPATCH) browser = who.pdispVal;
    url = Text(params->rgvarg[params->cArgs - 2]);
  }
  std::string line = EventName(member);
  if (browser != nullptr) {
    line += browser == static_cast<IDispatch*>(browser_) ? " top" : " frame";
    line += " " + url;
  }
  events_.push_back(line);
  if (member == DISPID_BEFORENAVIGATE2 && params->cArgs == 7 && cancel_if &&
      cancel_if(url, browser) && params->rgvarg[0].vt == (VT_BYREF | VT_BOOL)) {
    *params->rgvarg[0].pboolVal = VARIANT_TRUE;
  }
  if (on_event) on_event(member, browser, url, params);
  return S_OK;
}

bool NavigateAndWait(IWebBrowser2* browser, const std::string& url, int timeout_ms) {
  RecordingBrowserSink sink(browser);
  if (FAILED(NavigateTo(browser, url.c_str()))) return false;
  return DispatchUntil([&sink] { return sink.TopComplete(); }, timeout_ms);
}

}  // namespace testing_support
