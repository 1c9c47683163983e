#include "platform/browser/browser_events.h"

#include <algorithm>

namespace {

VARIANT Text(const std::string& text) {
  VARIANT value;
  value.vt = VT_BSTR;
  value.bstrVal = text;
  return value;
}

VARIANT ReferenceTo(VARIANT* value) {
  VARIANT reference;
  reference.vt = VT_BYREF | VT_VARIANT;
  reference.pvarVal = value;
  return reference;
}

VARIANT Dispatch(IDispatch* object) {
  VARIANT value;
  value.vt = VT_DISPATCH;
  value.pdispVal = object;  // borrowed for the call, as the caller holds it
  return value;
}

}  // namespace

HRESULT BrowserConnectionPoint::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT BrowserConnectionPoint::GetConnectionInterface(IID* iid) {
  if (iid == nullptr) return E_POINTER;
  *iid = DIID_DWebBrowserEvents2;
  return S_OK;
}

HRESULT BrowserConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (container == nullptr) return E_POINTER;
  *container = container_;
  container_->AddRef();
  return S_OK;
}

HRESULT BrowserConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (cookie == nullptr) return E_POINTER;
  *cookie = 0;
  if (sink == nullptr) return E_POINTER;
  ComPtr<IDispatch> dispatch;
  if (FAILED(sink->QueryInterface(IID_IDispatch, dispatch.ReceiveVoid())) || !dispatch) {
    return CONNECT_E_CANNOTCONNECT;
  }
  *cookie = next_cookie_++;
  sinks_.emplace_back(*cookie, std::move(dispatch));
  return S_OK;
}

HRESULT BrowserConnectionPoint::Unadvise(DWORD cookie) {
  auto found = std::find_if(sinks_.begin(), sinks_.end(),
                            [cookie](const auto& sink) { return sink.first == cookie; });
  if (found == sinks_.end()) return CONNECT_E_NOCONNECTION;
  sinks_.erase(found);
  return S_OK;
}

void BrowserConnectionPoint::Fire(DISPID id, DISPPARAMS* params) {
  // Handlers may advise and unadvise; the sinks of this moment are kept
  // alive for the round.
  std::vector<std::pair<DWORD, ComPtr<IDispatch>>> round = sinks_;
  for (auto& [cookie, sink] : round) {
    bool still = std::any_of(sinks_.begin(), sinks_.end(),
                             [cookie = cookie](const auto& s) { return s.first == cookie; });
    if (still) sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, params, nullptr, nullptr, nullptr);
  }
}

BeforeNavigate2Args::BeforeNavigate2Args(IDispatch* browser, const std::string& address)
    : url(Text(address)), target_frame(Text("")), headers(Text("")) {
  flags.vt = VT_I4;
  flags.lVal = 0;
  args[6] = Dispatch(browser);
  args[5] = ReferenceTo(&url);
  args[4] = ReferenceTo(&flags);
  args[3] = ReferenceTo(&target_frame);
  args[2] = ReferenceTo(&post_data);
  args[1] = ReferenceTo(&headers);
  args[0].vt = VT_BYREF | VT_BOOL;
  args[0].pboolVal = &cancel;
  params.rgvarg = args;
  params.cArgs = 7;
}

BrowserUrlArgs::BrowserUrlArgs(IDispatch* browser, const std::string& address)
    : url(Text(address)) {
  args[1] = Dispatch(browser);
  args[0] = ReferenceTo(&url);
  params.rgvarg = args;
  params.cArgs = 2;
}

bool BrowserEventsAdvice::Advise(IUnknown* browser, IDispatch* sink) {
  Unadvise();
  ComPtr<IConnectionPointContainer> container;
  if (browser == nullptr ||
      FAILED(browser->QueryInterface(IID_IConnectionPointContainer, container.ReceiveVoid())) ||
      FAILED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, point_.Receive())) ||
      FAILED(point_->Advise(sink, &cookie_))) {
    point_.Reset();
    cookie_ = 0;
    return false;
  }
  return true;
}

void BrowserEventsAdvice::Unadvise() {
  if (point_ && cookie_ != 0) point_->Unadvise(cookie_);
  point_.Reset();
  cookie_ = 0;
}
