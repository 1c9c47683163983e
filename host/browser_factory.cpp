/*
 * Provides the class object through which CoCreateInstance makes headless browsers in this
 * process. Such a browser has its bar callback wired to SetBandShown, so a band's ShowBrowserBar
 * call ends up in the registry.
 */
#include "host/browser_factory.h"

#include "host/band_registry.h"
#include "platform/browser/headless_browser.h"

namespace {

class BrowserFactory final : public SingleInterfaceObject<IClassFactory, IID_IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    HeadlessBrowserOptions options;
    options.on_browser_bar = [](const std::string& clsid, bool show) { SetBandShown(clsid, show); };
    ComPtr<HeadlessBrowser> browser = HeadlessBrowser::Create(options);
    if (!browser) return E_OUTOFMEMORY;
    // The caller's reference comes from this call. The local one is dropped on return, so with an
    // unsupported interface the browser goes away again.
    return browser->QueryInterface(iid, object);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  ~BrowserFactory() = default;
};

}  // namespace

bool RegisterBrowserClass(DWORD* cookie) {
  // The local reference ends with this function; the registration holds its own until it is
  // revoked.
  ComPtr<IClassFactory> factory;
  *factory.Receive() = new BrowserFactory();
  return SUCCEEDED(CoRegisterClassObject(CLSID_InternetExplorer, factory.get(), CLSCTX_LOCAL_SERVER,
                                         REGCLS_MULTIPLEUSE, cookie));
}
