#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_TOOLBAR_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_TOOLBAR_H_

// The toolbar window as hosts, the desk band and plug-ins see it.
//
// Ownership: the toolbar window object deletes itself when its window is
// destroyed; nobody deletes it through this interface.
//
// Threads: the user-interface thread.

class CToolBandCtrl;
class IToolBandItemContainer;

class IToolBandToolbar {
 public:
  virtual CToolBandCtrl* GetToolBandCtrl() = 0;
  // Gives the focus to the first shown item that takes it.
  virtual void UIActivate() = 0;
  // Whether a shown item has the focus.
  virtual bool HasFocus() = 0;
  virtual IToolBandItemContainer* GetItemContainer() = 0;
  // Puts the band on a rebar row of its own and has the browser show the
  // band of class `clsid` (braced text form).
  virtual void ShowBand(const char* clsid) = 0;

 protected:
  virtual ~IToolBandToolbar() = default;
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_TOOLBAR_H_
