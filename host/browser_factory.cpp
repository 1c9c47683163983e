#include "host/browser_factory.h"

#include "host/band_registry.h"
#include "platform/browser/headless_browser.h"

namespace {

class BrowserFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return refs_.Add(); }
  ULONG Release() override {
    ULONG left = refs_.Drop();
    if (left == 0) delete this;
    return left;
  }

  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    HeadlessBrowserOptions options;
    options.on_browser_bar = [](const std::string& clsid, bool show) { SetBandShown(clsid, show); };
    ComPtr<HeadlessBrowser> browser = HeadlessBrowser::Create(options);
    if (!browser) return E_OUTOFMEMORY;
    return browser->QueryInterface(iid, object);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  ~BrowserFactory() = default;
  ComRefCount refs_;
};

}  // namespace

bool RegisterBrowserClass(DWORD* cookie) {
  ComPtr<IClassFactory> factory;
  *factory.Receive() = new BrowserFactory();
  return SUCCEEDED(CoRegisterClassObject(CLSID_InternetExplorer, factory.get(), CLSCTX_LOCAL_SERVER,
                                         REGCLS_MULTIPLEUSE, cookie));
}
