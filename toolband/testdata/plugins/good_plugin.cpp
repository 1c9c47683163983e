// A plug-in that knows "Plugin.Hello" and "Shared.Name", made and deleted on
// the framework's request.

#include "toolband/testdata/plugins/fixture_plugin.h"

FIXTURE_EXPORT IToolBandCommandSet* CreateCommandSet(HWND, IWebBrowser2*, IToolBandToolbar*) {
  fixture_plugin::Log("good", "create");
  return new fixture_plugin::CommandSet("good", {"Plugin.Hello", "Shared.Name"});
}

FIXTURE_EXPORT void DeleteCommandSet(IToolBandCommandSet* command_set) {
  fixture_plugin::Log("good", "delete");
  delete command_set;
}
