// A plug-in that knows commands by the names of the product's own: Play and
// Status.

#include "toolband/testdata/plugins/fixture_plugin.h"

FIXTURE_EXPORT IToolBandCommandSet* CreateCommandSet(HWND, IWebBrowser2*, IToolBandToolbar*) {
  return new fixture_plugin::CommandSet("names", {"Snapvine.Play", "Snapvine.Status"});
}

FIXTURE_EXPORT void DeleteCommandSet(IToolBandCommandSet* command_set) { delete command_set; }
