#ifndef SNAPVINE_APP_IE_HOOK_H_
#define SNAPVINE_APP_IE_HOOK_H_

// IEHook, the band class: the COM object the browser creates for each of
// its windows that shows the toolbar. It joins the framework's desk band
// (the band's window, docking, input-object and site behaviour, and the
// connection to the browser's events) with the product's band controller,
// which it embeds and hands to the desk band as its host. It adds the COM
// identity, with the dual interface IIEHook (nothing beyond IDispatch), and
// passes two of the browser's events to the controller:
//
//   BeforeNavigate2   the controller may cancel it (the options page's
//                     pseudo-addresses): Cancel is set and the event ends
//                     there;
//   DocumentComplete  the controller reacts;
// and every event, those two included when not cancelled, then goes to the
// desk band, which handles the first NavigateComplete2 and OnQuit. An
// event's arguments reach the controller only when they are as the browser
// lays them out (browser_event_router.h).
//
// Lifetime: made with one reference by the library's class object; every
// object holds a lock on the library while it lives. Destruction takes the
// controller down first (it detaches when the browser never quit), then
// the desk band.
//
// Threads: the browser window's user-interface thread.

#include "app/band_controller.h"
#include "platform/com/module_lock.h"
#include "toolband/tool_band_desk_band.h"

class IEHook final : public CToolBandDeskBand {
 public:
  // The class object's creation: a new band queried for `iid`.
  static HRESULT CreateInstance(ModuleLockCount* locks, REFIID iid, void** object);

  // In this order: IObjectWithSite, IInputObject, IDeskBand, IOleWindow,
  // IDockingWindow, IIEHook, IDispatch; and IUnknown. E_NOINTERFACE (and
  // null) for any other.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return refs_.Add(); }
  ULONG Release() override;

  HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* exception, UINT* argument_error) override;

  CBandController& controller() { return controller_; }

 private:
  explicit IEHook(ModuleLockCount* locks);
  ~IEHook() override = default;

  ModuleLock lock_;
  ComRefCount refs_;
  CBandController controller_;
};

#endif  // SNAPVINE_APP_IE_HOOK_H_
