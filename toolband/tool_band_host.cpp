#include "toolband/tool_band_host.h"

#include "platform/loader/plugin_folder_scan.h"
#include "platform/win/window.h"
#include "toolband/builtin_commands.h"
#include "toolband/framework_trace.h"
#include "toolband/layout_builder.h"
#include "toolband/module_path.h"
#include "toolband/tool_band_ctrl.h"

CToolBandHost::~CToolBandHost() {
  ReleaseToolbar();
  // The registry deletes the commands when it goes, after the items that
  // listened to them.
  if (browser_ != nullptr) browser_->Release();
}

IToolBandCommand* CToolBandHost::FindCommand(const char* name) {
  if (name == nullptr) return nullptr;
  for (const std::unique_ptr<CToolBandCommandSet>& plugin : plugins_) {
    if (IToolBandCommand* command = plugin->FindCommand(name)) return command;
  }
  return registry_.FindCommand(name);
}

void CToolBandHost::Detach() { ReleaseToolbar(); }

void CToolBandHost::SetBrowser(IWebBrowser2* browser) {
  if (browser == browser_) return;
  if (browser != nullptr) browser->AddRef();
  if (browser_ != nullptr) browser_->Release();
  browser_ = browser;
}

CToolBandCtrl* CToolBandHost::CreateToolbar(HWND reflection_window, IInputObject* band,
                                            IInputObjectSite* site) {
  if (GetModuleFolder().empty()) return nullptr;
  // What an earlier site's toolbar left (its plug-ins, given that toolbar)
  // goes before anything is made for this one.
  ReleaseToolbar();
  IToolBandToolbar* toolbar = CreateToolBandCtrl(browser_, reflection_window, band, site);
  if (toolbar == nullptr) return nullptr;
  toolbar_ = toolbar;
  toolbar_window_ = toolbar->GetToolBandCtrl()->hwnd();

  const bool first = !initialized_;
  if (first) {
    initialized_ = true;
    Initialize();
  } else {
    // The commands of the first site follow the browser of this one.
    for (CToolBandCommand* command : registry_.GetCommands()) {
      if (command->GetHost() == this) command->Attach(this, browser_, frame_window_);
    }
  }
  if (!LoadPlugins(GetModuleFolder()) || (first && !RegisterBuiltinCommands())) {
    ReleaseToolbar();
    return nullptr;
  }
  if (!LoadLayout()) {
    ReleaseToolbar();
    return nullptr;
  }
  OnToolbarReady();
  return toolbar->GetToolBandCtrl();
}

void CToolBandHost::ReleaseToolbar() {
  for (const std::unique_ptr<CToolBandCommandSet>& plugin : plugins_) plugin->Detach();
  if (IToolBandToolbar* toolbar = GetToolbar()) toolbar->GetItemContainer()->RemoveAll();
  toolbar_ = nullptr;
  toolbar_window_ = nullptr;
  plugins_.clear();
}

IToolBandToolbar* CToolBandHost::GetToolbar() {
  if (toolbar_ != nullptr && !IsWindow(toolbar_window_)) {
    toolbar_ = nullptr;  // destroyed with its parent
    toolbar_window_ = nullptr;
  }
  return toolbar_;
}

void CToolBandHost::UIActivateToolbar() {
  if (IToolBandToolbar* toolbar = GetToolbar()) toolbar->UIActivate();
}

bool CToolBandHost::ToolbarHasFocus() {
  IToolBandToolbar* toolbar = GetToolbar();
  return toolbar != nullptr && toolbar->HasFocus();
}

bool CToolBandHost::LoadPlugins(const std::string& folder) {
  const PluginFolderScan scan = ScanPluginFolder(folder, GetModulePath());
  for (const RefusedLibrary& refused : scan.refused) {
    ToolBandTrace("Plug-in refused: %s (%s)", refused.path.c_str(), refused.reason.c_str());
  }
  for (const std::string& path : scan.libraries) {
    std::unique_ptr<CToolBandCommandSet> plugin =
        CToolBandCommandSet::LoadCommandSet(path, frame_window_, browser_, GetToolbar());
    if (plugin != nullptr) plugins_.push_back(std::move(plugin));
  }
  return true;
}

bool CToolBandHost::RegisterBuiltinCommands() {
  registry_.AddCommand(std::make_unique<CToolBandLayoutCommand>(this));
  registry_.AddCommand(std::make_unique<CToolBandNopCommand>());
  return true;
}

bool CToolBandHost::LoadLayout() {
  IToolBandToolbar* toolbar = GetToolbar();
  return toolbar != nullptr && LoadToolBandLayout(toolbar->GetToolBandCtrl(), this);
}

bool CToolBandHost::AddCommand(std::unique_ptr<CToolBandCommand> command) {
  if (command == nullptr) return false;
  command->Attach(this, browser_, frame_window_);
  return registry_.AddCommand(std::move(command));
}
