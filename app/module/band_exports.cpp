// The band library's four entry points, the only names it exports besides
// its resources' lookup. The application object starts at the first call of
// any of them (before any band can exist) and ends when the library is
// unloaded.

#include <mutex>

#include "app/toolbar_app.h"
#include "platform/com/com.h"

#define SNAPVINE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

CToolbarApp& TheApp() {
  static CToolbarApp app;
  static std::once_flag started;
  std::call_once(started, [] { app.InitInstance(); });
  return app;
}

}  // namespace

SNAPVINE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  return TheApp().module().GetClassObject(clsid, iid, object);
}

SNAPVINE_EXPORT HRESULT DllCanUnloadNow() { return TheApp().module().CanUnloadNow(); }

SNAPVINE_EXPORT HRESULT DllRegisterServer() { return TheApp().module().RegisterServer(); }

SNAPVINE_EXPORT HRESULT DllUnregisterServer() { return TheApp().module().UnregisterServer(); }
