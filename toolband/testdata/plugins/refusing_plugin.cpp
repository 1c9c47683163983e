// A plug-in whose CreateCommandSet refuses; its DeleteCommandSet must never
// be called.

#include "toolband/testdata/plugins/fixture_plugin.h"

FIXTURE_EXPORT IToolBandCommandSet* CreateCommandSet(HWND, IWebBrowser2*, IToolBandToolbar*) {
  fixture_plugin::Log("refusing", "create");
  return nullptr;
}

FIXTURE_EXPORT void DeleteCommandSet(IToolBandCommandSet*) {
  fixture_plugin::Log("refusing", "delete");
}
