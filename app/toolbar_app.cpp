#include "app/toolbar_app.h"

#include <string>

#include "app/band_class_ids.h"
#include "app/ie_hook.h"
#include "engine/common/module_threads.h"
#include "engine/http/request_monitor.h"
#include "engine/http/request_registry.h"
#include "platform/files/module_path.h"
#include "toolband/module_path.h"

CToolbarApp::CToolbarApp() : module_(CLSID_IEHook, &IEHook::CreateInstance) {}

CToolbarApp::~CToolbarApp() {
  if (running_) ExitInstance();
}

bool CToolbarApp::InitInstance() {
  // The file holding this very code: the library the application object
  // belongs to.
  const std::string path = ModulePathOf(reinterpret_cast<const void*>(&IEHook::CreateInstance));
  module_.Init(path);
  SetModulePath(path.c_str());
  running_ = true;
  return true;
}

int CToolbarApp::ExitInstance() {
  module_.Term();
  // The library goes: when none of its threads is left (the process may
  // be ending under one), the request tables of its downloads go with it.
  if (RunningModuleThreads() == 0) {
    FreeProcessRequestMonitors();
    FreeProcessRequestRegistry();
  }
  running_ = false;
  return 0;
}
