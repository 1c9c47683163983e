#ifndef SNAPVINE_APP_FIRST_RUN_PLACEMENT_H_
#define SNAPVINE_APP_FIRST_RUN_PLACEMENT_H_

// The first time a user's browser shows the band, the browser puts it into
// an existing row of its rebar, where it may be squeezed into a few pixels.
// Once per user (the REG_DWORD "ToolbarMoved" of the product key, written 1
// before the try, so a failure is not tried again) the band moves to a row
// of its own and the browser is told to show it. The browser gives the band
// no handle of its rebar band, so the band writes a marker into its own
// Status box and looks for the rebar band whose window has an edit control
// showing it; rebar bands without a window are passed over.
//
// Threads: the browser window's user-interface thread.

#include <functional>

#include "platform/browser/web_browser.h"
#include "platform/win/win_types.h"

// The marker the Status box shows while the band looks for itself.
inline constexpr char kFirstRunMarker[] = "VododuFirstTime";

// Tries the placement unless "ToolbarMoved" is above 0. The rebar is the
// first child of the first child of `frame_window`; `set_status` sets the
// Status box's caption, which its edit control shows before it returns, and
// ends empty. `browser` is told to show the band `clsid` once it moved.
void PlaceBandOnItsOwnRow(HWND frame_window, IWebBrowser2* browser, const char* clsid,
                          const std::function<void(const char*)>& set_status);

#endif  // SNAPVINE_APP_FIRST_RUN_PLACEMENT_H_
