#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_COMMAND_SET_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_COMMAND_SET_H_

// The framework's handle on one loaded plug-in command set
// (tool_band_plugin.h): its library, loaded by absolute path, and the
// command-set object it made.
//
// Ownership: the handle owns the library and the object; deleting the
// handle hands the object to the plug-in's DeleteCommandSet (when it
// exports one) and then unloads the library.
//
// Threads: the user-interface thread.

#include <memory>
#include <string>

#include "platform/loader/library.h"
#include "toolband/tool_band_plugin.h"

class CToolBandCommandSet {
 public:
  // Loads the plug-in at `path` and asks it for its command set; null, with
  // the library unloaded again and a trace line, when the file does not load,
  // exports no CreateCommandSet, or that refuses.
  static std::unique_ptr<CToolBandCommandSet> LoadCommandSet(const std::string& path,
                                                             HWND frame_window,
                                                             IWebBrowser2* browser,
                                                             IToolBandToolbar* toolbar);

  CToolBandCommandSet() = default;
  ~CToolBandCommandSet();
  CToolBandCommandSet(const CToolBandCommandSet&) = delete;
  CToolBandCommandSet& operator=(const CToolBandCommandSet&) = delete;

  // See LoadCommandSet; `path` must be absolute. Called once.
  bool Load(const std::string& path, HWND frame_window, IWebBrowser2* browser,
            IToolBandToolbar* toolbar);

  // The plug-in's command of that name, or null.
  IToolBandCommand* FindCommand(const std::string& name);
  // The plug-in lets go of the toolbar and the browser.
  void Detach();

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  HMODULE module_ = nullptr;
  IToolBandCommandSet* command_set_ = nullptr;
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_COMMAND_SET_H_
