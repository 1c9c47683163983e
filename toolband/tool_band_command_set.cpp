/*
 * Loads a plug-in library, asks its exported function for a command-set object, and passes lookups
 * and detaching on to that object. Load fills the members step by step and undoes nothing itself
 * when it fails; the destructor releases whatever was reached.
 */
#include "toolband/tool_band_command_set.h"

#include "toolband/activation_context_scope.h"
#include "toolband/framework_trace.h"

std::unique_ptr<CToolBandCommandSet> CToolBandCommandSet::LoadCommandSet(
    const std::string& path, HWND frame_window, IWebBrowser2* browser, IToolBandToolbar* toolbar) {
  auto command_set = std::make_unique<CToolBandCommandSet>();
  // Dropping the half-loaded handle here is what unloads the library again.
  if (!command_set->Load(path, frame_window, browser, toolbar)) return nullptr;
  return command_set;
}

CToolBandCommandSet::~CToolBandCommandSet() {
  if (module_ == nullptr) return;
  if (command_set_ != nullptr) {
    // The plug-in deletes its own object, and must do so before FreeLibrary, which takes the code
    // of that function away.
    auto delete_set = reinterpret_cast<DeleteCommandSetFunction>(
        GetProcAddress(module_, kDeleteCommandSetExport));
    if (delete_set != nullptr) delete_set(command_set_);
  }
  FreeLibrary(module_);
}

bool CToolBandCommandSet::Load(const std::string& path, HWND frame_window, IWebBrowser2* browser,
                               IToolBandToolbar* toolbar) {
  {
    // The scope covers only the library load; it has ended before the plug-in's create function is
    // called.
    CActivationContextScope scope;
    module_ = LoadLibraryA(path.c_str());
  }
  if (module_ == nullptr) {
    ToolBandTrace("Plug-in not loaded: %s (not a library that loads)", path.c_str());
    return false;
  }
  auto create_set =
      reinterpret_cast<CreateCommandSetFunction>(GetProcAddress(module_, kCreateCommandSetExport));
  if (create_set == nullptr) {
    ToolBandTrace("Plug-in not loaded: %s (no %s)", path.c_str(), kCreateCommandSetExport);
    return false;
  }
  command_set_ = create_set(frame_window, browser, toolbar);
  if (command_set_ == nullptr) {
    ToolBandTrace("Plug-in not loaded: %s (it refused)", path.c_str());
    return false;
  }
  // Set only on success, so the path stays empty after a failed load.
  path_ = path;
  return true;
}

IToolBandCommand* CToolBandCommandSet::FindCommand(const std::string& name) {
  return command_set_ != nullptr ? command_set_->FindCommand(name) : nullptr;
}

void CToolBandCommandSet::Detach() {
  if (command_set_ != nullptr) command_set_->Detach();
}
