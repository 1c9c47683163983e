/*
 * Narrows the browser's events to two and checks the argument layout before the controller is
 * called. A navigation passes through ReadBeforeNavigate to OnBeforeNavigate, whose answer decides
 * both the Cancel flag and the return value. A completed document is handed on with no answer
 * back.
 */
#include "app/browser_event_router.h"

#include "platform/browser/browser_events.h"

namespace {

constexpr UINT kBeforeNavigateArgs = 7;
constexpr UINT kBrowserArg = 6;
constexpr UINT kUrlArg = 5;
constexpr UINT kCancelArg = 0;
constexpr UINT kDocumentCompleteArgs = 2;
constexpr UINT kDocumentBrowserArg = 1;

// Whether BeforeNavigate2's arguments hold a browser, an address and a
// cancel flag where the browser puts them; the address as text in *url.
bool ReadBeforeNavigate(const DISPPARAMS& params, IDispatch** browser, BSTR* url) {
  if (params.rgvarg == nullptr || params.cArgs != kBeforeNavigateArgs) return false;
  const VARIANT& sender = params.rgvarg[kBrowserArg];
  const VARIANT& address = params.rgvarg[kUrlArg];
  const VARIANT& cancel = params.rgvarg[kCancelArg];
  // A VARIANT's union is meaningful only for the member its vt names, so each type is compared
  // before its pointer is read. The null test on pboolVal is what lets PassBrowserEvent write
  // through it unchecked.
  if (sender.vt != VT_DISPATCH || address.vt != (VT_BYREF | VT_VARIANT) ||
      address.pvarVal == nullptr || cancel.vt != (VT_BYREF | VT_BOOL) ||
      cancel.pboolVal == nullptr) {
    return false;
  }
  VARIANT text;
  if (FAILED(VariantChangeType(&text, &address, 0, VT_BSTR))) return false;
  *browser = sender.pdispVal;
  *url = text.bstrVal;
  return true;
}

}  // namespace

bool PassBrowserEvent(CBandController* controller, DISPID member, DISPPARAMS* params) {
  if (params == nullptr) return false;
  if (member == DISPID_BEFORENAVIGATE2) {
    IDispatch* browser = nullptr;
    BSTR url;
    if (!ReadBeforeNavigate(*params, &browser, &url) ||
        !controller->OnBeforeNavigate(browser, url)) {
      return false;
    }
    *params->rgvarg[kCancelArg].pboolVal = VARIANT_TRUE;
    return true;
  }
  if (member == DISPID_DOCUMENTCOMPLETE && params->rgvarg != nullptr &&
      params->cArgs == kDocumentCompleteArgs &&
      params->rgvarg[kDocumentBrowserArg].vt == VT_DISPATCH) {
    controller->OnDocumentComplete(params->rgvarg[kDocumentBrowserArg].pdispVal);
  }
  // Also reached after a DocumentComplete was delivered, since true is kept for a cancelled
  // navigation.
  return false;
}
