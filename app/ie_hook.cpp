#include "app/ie_hook.h"

#include "app/band_class_ids.h"
#include "platform/browser/browser_events.h"

namespace {

// BeforeNavigate2's seven arguments, last first.
constexpr UINT kBeforeNavigateArgs = 7;
constexpr UINT kBrowserArg = 6;
constexpr UINT kUrlArg = 5;
constexpr UINT kCancelArg = 0;
// DocumentComplete's two.
constexpr UINT kDocumentCompleteArgs = 2;
constexpr UINT kDocumentBrowserArg = 1;

}  // namespace

IEHook::IEHook(ModuleLockCount* locks)
    : CToolBandDeskBand(&controller_), lock_(*locks), controller_(this) {}

HRESULT IEHook::CreateInstance(ModuleLockCount* locks, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  auto* band = new IEHook(locks);
  HRESULT result = band->QueryInterface(iid, object);
  band->Release();
  return result;
}

HRESULT IEHook::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IObjectWithSite) {
    *object = static_cast<IObjectWithSite*>(this);
  } else if (iid == IID_IInputObject) {
    *object = static_cast<IInputObject*>(this);
  } else if (iid == IID_IDeskBand) {
    *object = static_cast<IDeskBand*>(this);
  } else if (iid == IID_IOleWindow) {
    *object = static_cast<IOleWindow*>(this);
  } else if (iid == IID_IDockingWindow) {
    *object = static_cast<IDockingWindow*>(this);
  } else if (iid == IID_IIEHook || iid == IID_IDispatch) {
    // IIEHook adds nothing to IDispatch: one face serves both.
    *object = static_cast<IDispatch*>(this);
  } else if (iid == IID_IUnknown) {
    *object = static_cast<IObjectWithSite*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG IEHook::Release() {
  const ULONG left = refs_.Drop();
  if (left == 0) delete this;
  return left;
}

bool IEHook::ReadBeforeNavigate(const DISPPARAMS& params, IDispatch** browser, BSTR* url) {
  if (params.rgvarg == nullptr || params.cArgs != kBeforeNavigateArgs) return false;
  const VARIANT& sender = params.rgvarg[kBrowserArg];
  const VARIANT& address = params.rgvarg[kUrlArg];
  const VARIANT& cancel = params.rgvarg[kCancelArg];
  if (sender.vt != VT_DISPATCH || address.vt != (VT_BYREF | VT_VARIANT) ||
      address.pvarVal == nullptr || cancel.vt != (VT_BYREF | VT_BOOL) ||
      cancel.pboolVal == nullptr) {
    return false;
  }
  // A copy of the address, as text whatever its type.
  VARIANT text;
  if (FAILED(VariantChangeType(&text, &address, 0, VT_BSTR))) return false;
  *browser = sender.pdispVal;
  *url = text.bstrVal;
  return true;
}

HRESULT IEHook::Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                       VARIANT* result, EXCEPINFO* exception, UINT* argument_error) {
  if (params != nullptr) {
    if (member == DISPID_BEFORENAVIGATE2) {
      IDispatch* browser = nullptr;
      BSTR url;
      if (ReadBeforeNavigate(*params, &browser, &url) &&
          controller_.OnBeforeNavigate(browser, url)) {
        *params->rgvarg[kCancelArg].pboolVal = VARIANT_TRUE;
        return S_OK;
      }
    } else if (member == DISPID_DOCUMENTCOMPLETE) {
      if (params->rgvarg != nullptr && params->cArgs == kDocumentCompleteArgs &&
          params->rgvarg[kDocumentBrowserArg].vt == VT_DISPATCH) {
        controller_.OnDocumentComplete(params->rgvarg[kDocumentBrowserArg].pdispVal);
      }
    }
  }
  return CToolBandDeskBand::Invoke(member, iid, locale, flags, params, result, exception,
                                   argument_error);
}
