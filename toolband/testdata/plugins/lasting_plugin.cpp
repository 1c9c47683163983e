// A plug-in without DeleteCommandSet: its command set lives as long as the
// library. It knows "Shared.Name" too.

#include "toolband/testdata/plugins/fixture_plugin.h"

namespace {

fixture_plugin::CommandSet g_command_set("lasting", {"Shared.Name", "Lasting.Only"});

}  // namespace

FIXTURE_EXPORT IToolBandCommandSet* CreateCommandSet(HWND, IWebBrowser2*, IToolBandToolbar*) {
  fixture_plugin::Log("lasting", "create");
  return &g_command_set;
}
