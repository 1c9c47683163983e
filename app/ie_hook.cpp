#include "app/ie_hook.h"

#include "app/band_class_ids.h"
#include "app/browser_event_router.h"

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

HRESULT IEHook::Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                       VARIANT* result, EXCEPINFO* exception, UINT* argument_error) {
  if (PassBrowserEvent(&controller_, member, params)) return S_OK;
  return CToolBandDeskBand::Invoke(member, iid, locale, flags, params, result, exception,
                                   argument_error);
}
