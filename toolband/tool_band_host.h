#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_HOST_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_HOST_H_

// The object a tool band hosts. The host owns the command registry, loads
// the plug-in command sets, registers the framework's built-in commands,
// creates the toolbar window and builds its items from the layout document,
// and answers command lookups by name. The product derives its band
// controller from CToolBandHost and supplies what only it knows: its
// commands (Initialize), its layout's URL, where the user's customized copy
// of the layout is kept, its class id, and what happens when the browser
// quits (Detach).
//
// A band may be given a site again after it lost one: the host then builds a
// new toolbar for the new windows, but initialises the product and registers
// the built-in commands only the first time. The registered commands are
// attached again to the current browser and frame window, and the plug-ins
// of the earlier toolbar are released before new ones are loaded.
//
// Ownership: the host owns every command added to it (through the registry)
// and the plug-in sets; it holds one reference to the browser. The toolbar
// window is not owned: it goes with its window, and the host forgets it when
// its window is gone.
//
// Threads: the user-interface thread.

#include <memory>
#include <string>
#include <vector>

#include "platform/browser/web_browser.h"
#include "platform/com/input_object.h"
#include "platform/registry/registry.h"
#include "platform/win/win_types.h"
#include "toolband/tool_band_command.h"
#include "toolband/tool_band_command_registry.h"
#include "toolband/tool_band_command_set.h"
#include "toolband/tool_band_toolbar.h"

class CToolBandCtrl;
class CToolBandDeskBand;

// The host as the framework's own code sees it (the layout loader, the
// Customize command, the desk band).
class IToolBandHost {
 public:
  virtual ~IToolBandHost() = default;

  // The command bound to `name`: a plug-in's first, in load order, then a
  // registered one; null when nobody knows it (or `name` is null).
  virtual IToolBandCommand* FindCommand(const char* name) = 0;
  // The layout document's URL (a res: URL or an absolute path); "" for none.
  virtual std::string GetLayoutUrl() = 0;
  // Where the user's customized copy of the layout is kept: the texts stay
  // the host's, valid while it lives.
  virtual void GetLayoutRegistryLocation(HKEY* root, const char** key_path,
                                         const char** value_name) = 0;
  // The band's class id in its braced registry form.
  virtual const char* GetClsidString() = 0;
};

class CToolBandHost : public IToolBandHost {
 public:
  CToolBandHost() = default;
  // Releases the toolbar's items and the plug-ins when Detach never did,
  // then deletes every command and lets go of the browser.
  ~CToolBandHost() override;
  CToolBandHost(const CToolBandHost&) = delete;
  CToolBandHost& operator=(const CToolBandHost&) = delete;

  IToolBandCommand* FindCommand(const char* name) override;

  // The browser quits: the base detaches the plug-in sets, removes the
  // toolbar's items, forgets the toolbar and deletes the plug-in sets
  // (ReleaseToolbar). The product stops its own work first, then calls it.
  virtual void Detach();
  // The product creates its commands here and hands each to AddCommand.
  // Runs once per host, when the first toolbar is built.
  virtual void Initialize() {}
  // The toolbar's items are built.
  virtual void OnToolbarReady() {}

  // Keeps `browser` with one reference in place of the one held.
  void SetBrowser(IWebBrowser2* browser);
  IWebBrowser2* GetBrowser() const { return browser_; }
  void SetFrameWindow(HWND frame_window) { frame_window_ = frame_window; }
  HWND GetFrameWindow() const { return frame_window_; }
  // The band object that embeds this host; not owned.
  void SetBand(CToolBandDeskBand* band) { band_ = band; }
  CToolBandDeskBand* GetBand() const { return band_; }

  // Builds the toolbar as a child of `reflection_window` for `band` in
  // `site` (neither counted): the toolbar window, the product's commands
  // (the first time), the plug-ins of the module folder, the built-in
  // commands (the first time) and the layout's items. Null when the module
  // folder is unknown, the window cannot be made or the layout cannot be
  // read (the user was told); the window, emptied, then stays until its
  // parent goes.
  CToolBandCtrl* CreateToolbar(HWND reflection_window, IInputObject* band, IInputObjectSite* site);
  // The toolbar's window is about to go (or went): the plug-in sets are
  // detached, its items removed, the toolbar forgotten and the plug-in sets
  // deleted, in that order, so that no item outlives its plug-in's command.
  void ReleaseToolbar();
  // The toolbar, while its window exists; else null.
  IToolBandToolbar* GetToolbar();

  // The toolbar's UIActivate and HasFocus; nothing and false without one.
  void UIActivateToolbar();
  bool ToolbarHasFocus();

  // Loads every plug-in the module folder `folder` may hold (see
  // platform/loader/plugin_folder_scan.h: never the band library, never a
  // file someone else could have placed), in the order of their names; a
  // refused or failed file gets a trace line. Always true.
  bool LoadPlugins(const std::string& folder);
  // Registers ToolBand.ToolbarLayout and ToolBand.Nop, unattached. True.
  bool RegisterBuiltinCommands();
  // Builds the toolbar's items from the layout (LoadToolBandLayout).
  bool LoadLayout();

  // Attaches `command` to this host, the browser and the frame window, and
  // registers it; false, and the command deleted, when its name is taken.
  bool AddCommand(std::unique_ptr<CToolBandCommand> command);
  CToolBandCommandRegistry& registry() { return registry_; }
  // The loaded plug-in sets, in load order.
  const std::vector<std::unique_ptr<CToolBandCommandSet>>& plugins() const { return plugins_; }

 private:
  IWebBrowser2* browser_ = nullptr;  // one reference
  HWND frame_window_ = nullptr;
  CToolBandDeskBand* band_ = nullptr;
  IToolBandToolbar* toolbar_ = nullptr;
  HWND toolbar_window_ = nullptr;  // toolbar_'s window, to see that it still exists
  bool initialized_ = false;
  CToolBandCommandRegistry registry_;
  std::vector<std::unique_ptr<CToolBandCommandSet>> plugins_;
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_HOST_H_
