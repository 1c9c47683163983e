#ifndef SNAPVINE_APP_BROWSER_EVENT_ROUTER_H_
#define SNAPVINE_APP_BROWSER_EVENT_ROUTER_H_

// Hands the browser's events that the band controller takes to it, read
// from the arguments as the browser lays them out (reversed: the event's
// first argument is the last):
//
//   BeforeNavigate2   7 arguments: [6] the browser the event is about
//                     (VT_DISPATCH), [5] the address (VT_BYREF|VT_VARIANT,
//                     of any type that converts to text), [0] Cancel
//                     (VT_BYREF|VT_BOOL). When the controller answers that
//                     the navigation is its own, Cancel is set;
//   DocumentComplete  2 arguments: [1] the browser the event is about
//                     (VT_DISPATCH).
//
// An event of those ids whose arguments differ in count or type is not
// touched and reaches the controller not at all; every other event is
// none of the controller's.
//
// Threads: the browser window's user-interface thread.

#include "app/band_controller.h"
#include "platform/com/variant.h"

// True when the controller cancelled a BeforeNavigate2: the event ends
// there. `params` may be null (nothing is passed on).
bool PassBrowserEvent(CBandController* controller, DISPID member, DISPPARAMS* params);

#endif  // SNAPVINE_APP_BROWSER_EVENT_ROUTER_H_
