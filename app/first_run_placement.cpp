#include "app/first_run_placement.h"

#include <cstdint>

#include "app/band_options.h"
#include "platform/browser/browser_calls.h"
#include "platform/win/edit.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "platform/win/rebar.h"
#include "platform/win/window.h"
#include "platform/win/window_text.h"
#include "support/registry_helpers.h"

namespace {

constexpr char kToolbarMovedValue[] = "ToolbarMoved";

// Whether the band at `index` of `rebar` shows the marker; its window and
// style in *child and *style.
bool ShowsMarker(HWND rebar, UINT index, HWND* child, UINT* style) {
  REBARBANDINFOA info;
  info.fMask = RBBIM_CHILD | RBBIM_STYLE;
  if (SendMessageA(rebar, RB_GETBANDINFOA, index, reinterpret_cast<LPARAM>(&info)) == 0 ||
      info.hwndChild == nullptr) {
    return false;
  }
  HWND edit = FindWindowExA(info.hwndChild, nullptr, WC_EDITA, nullptr);
  if (edit == nullptr) return false;
  if (WindowText(edit) != kFirstRunMarker) return false;
  *child = info.hwndChild;
  *style = info.fStyle;
  return true;
}

}  // namespace

void PlaceBandOnItsOwnRow(HWND frame_window, IWebBrowser2* browser, const char* clsid,
                          const std::function<void(const char*)>& set_status) {
  // Compared as a signed value: only a positive one says it was done.
  if (static_cast<int32_t>(GetRegDword(HKEY_CURRENT_USER, kProductKey, kToolbarMovedValue)) > 0) {
    return;
  }
  SetRegDword(HKEY_CURRENT_USER, kProductKey, kToolbarMovedValue, 1);

  HWND worker = frame_window != nullptr ? GetWindow(frame_window, GW_CHILD) : nullptr;
  HWND rebar = worker != nullptr ? GetWindow(worker, GW_CHILD) : nullptr;
  if (rebar == nullptr) return;

  set_status(kFirstRunMarker);
  const UINT count = static_cast<UINT>(SendMessageA(rebar, RB_GETBANDCOUNT, 0, 0));
  for (UINT index = 0; index < count; ++index) {
    HWND child = nullptr;
    UINT style = 0;
    if (!ShowsMarker(rebar, index, &child, &style)) continue;
    REBARBANDINFOA info;
    info.fMask = RBBIM_STYLE;
    info.fStyle = style | RBBS_BREAK;
    SendMessageA(rebar, RB_SETBANDINFOA, index, reinterpret_cast<LPARAM>(&info));
    SendMessageA(child, WM_LBUTTONDOWN, static_cast<WPARAM>(-1), static_cast<LPARAM>(-1));
    ShowBandBar(browser, clsid);
    break;
  }
  set_status("");
}
