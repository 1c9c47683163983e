#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_REFLECTION_WND_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_REFLECTION_WND_H_

// The hidden window that is the toolbar's first parent, before the browser
// places the band in its rebar. It hands the toolbar's clicks and drop-down
// requests to the toolbar window object (its target) and reflects every
// other notification back to the control that sent it.
//
// Only the target's own messages are acted on: WM_COMMAND and TBN_DROPDOWN
// sent by the target's toolbar window, command ids 1 to 1000 (a click's
// notification code is 0); anything else is left alone.
//
// Ownership: the object deletes itself after its window is destroyed. The
// target is not owned; it clears itself from the window when it goes.
//
// Threads: the user-interface thread.

#include "platform/win/win_types.h"
#include "toolband/window_subclass.h"

class CToolBandCtrl;

class CToolBandReflectionWnd : private CWindowSubclass {
 public:
  // Creates the window as a hidden child of `parent` over its client area,
  // named "VododuReflectionWindow", control id 8; null when it cannot be
  // made.
  static CToolBandReflectionWnd* CreateReflectionWindow(HWND parent);
  // The object behind `window`, or null when it is none.
  static CToolBandReflectionWnd* FromWindow(HWND window);

  // Null (or a toolbar going away) forgets the target.
  void SetTarget(CToolBandCtrl* toolbar) { target_ = toolbar; }
  CToolBandCtrl* target() const { return target_; }
  HWND hwnd() const { return CWindowSubclass::hwnd(); }
  // Destroys the window, and with it the object.
  void DestroyWindow();

 private:
  CToolBandReflectionWnd() = default;
  ~CToolBandReflectionWnd() override = default;

  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnFinalMessage() override { delete this; }

  CToolBandCtrl* target_ = nullptr;
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_REFLECTION_WND_H_
