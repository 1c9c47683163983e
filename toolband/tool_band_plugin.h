#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_PLUGIN_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_PLUGIN_H_

// What a plug-in command set is: a shared library ("*.so") placed beside the
// band library that adds commands to the toolbar. The layout can bind items
// to commands only a plug-in knows, and a plug-in can add items of its own
// through the toolbar's item container.
//
// A plug-in exports, with C linkage:
//   CreateCommandSet(frame window, browser, toolbar) -> its command set, or
//       null to refuse; called once, right after the library is loaded;
//   DeleteCommandSet(command set)   (optional) called once before the
//       library is unloaded.
// The framework asks the command set FindCommand whenever a command is
// looked up by name, before the host's own commands, and calls Detach once
// before it deletes the set, while the toolbar and the browser still exist:
// the plug-in lets go of them there.
//
// Commands that FindCommand hands out stay the plug-in's: the framework
// neither registers, attaches nor deletes them. Items bind to them and
// listen to them, so they must live until DeleteCommandSet (or, without it,
// until the library is unloaded).
//
// ABI: a plug-in is C++ built with the same compiler and the same C++
// library as the band library (the std::string passed by value and the
// virtual table must match). The table's first two slots are the destructor
// (never called by the framework); FindCommand is slot 2 and Detach slot 3.
//
// Threads: the browser window's user-interface thread.

#include <string>

#include "platform/browser/web_browser.h"
#include "platform/win/win_types.h"
#include "toolband/tool_band_command.h"
#include "toolband/tool_band_toolbar.h"

class IToolBandCommandSet {
 public:
  virtual ~IToolBandCommandSet() = default;
  // The command of that name, or null when the plug-in has none.
  virtual IToolBandCommand* FindCommand(std::string name) = 0;
  virtual void Detach() = 0;
};

using CreateCommandSetFunction = IToolBandCommandSet* (*)(HWND frame_window, IWebBrowser2* browser,
                                                          IToolBandToolbar* toolbar);
using DeleteCommandSetFunction = void (*)(IToolBandCommandSet* command_set);

inline constexpr char kCreateCommandSetExport[] = "CreateCommandSet";
inline constexpr char kDeleteCommandSetExport[] = "DeleteCommandSet";

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_PLUGIN_H_
