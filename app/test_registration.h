#ifndef SNAPVINE_APP_TEST_REGISTRATION_H_
#define SNAPVINE_APP_TEST_REGISTRATION_H_

// Test support for the band library's registration: reading back what it
// wrote, and the browser application's class that switching the band on
// needs (as the hosting program provides it): each instance is a headless
// browser, and every bar it is asked to show or hide is recorded.

#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/browser/headless_browser.h"
#include "platform/browser/web_browser.h"
#include "platform/com/com.h"
#include "platform/registry/registry.h"

namespace app_testing {

// A REG_SZ value without its terminator; nothing when the key or value is
// missing or of another type.
inline std::optional<std::string> ReadText(HKEY root, const std::string& key_path,
                                           const std::string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, key_path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  char buffer[4096];
  DWORD size = sizeof(buffer);
  DWORD type = REG_NONE;
  LONG error =
      RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (error != ERROR_SUCCESS || type != REG_SZ || size == 0 || buffer[size - 1] != '\0') return {};
  return std::string(buffer, size - 1);
}

inline bool KeyExists(HKEY root, const std::string& key_path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, key_path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

inline void WriteText(HKEY root, const std::string& key_path, const std::string& name,
                      const std::string& text) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, key_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &key, nullptr));
  EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name.c_str(), 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(text.c_str()),
                                          static_cast<DWORD>(text.size() + 1)));
  RegCloseKey(key);
}

// The browser application's class while the object lives, on the creating
// thread. bars() lists "{CLSID} shown" or "{CLSID} hidden" for each
// ShowBrowserBar that its browsers were asked.
class ScopedBrowserClass final : public IClassFactory {
 public:
  ScopedBrowserClass() {
    EXPECT_EQ(S_OK, CoRegisterClassObject(CLSID_InternetExplorer, this, CLSCTX_LOCAL_SERVER,
                                          REGCLS_MULTIPLEUSE, &cookie_));
  }
  ~ScopedBrowserClass() { CoRevokeClassObject(cookie_); }
  ScopedBrowserClass(const ScopedBrowserClass&) = delete;
  ScopedBrowserClass& operator=(const ScopedBrowserClass&) = delete;

  const std::vector<std::string>& bars() const { return bars_; }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    *object = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  // Lives on the test's stack: the registration's reference counts nothing.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    HeadlessBrowserOptions options;
    options.on_browser_bar = [this](const std::string& clsid, bool show) {
      bars_.push_back(clsid + (show ? " shown" : " hidden"));
    };
    ComPtr<HeadlessBrowser> browser = HeadlessBrowser::Create(options);
    if (!browser) return E_FAIL;
    return browser->QueryInterface(iid, object);
  }
  HRESULT LockServer(BOOL lock) override { return S_OK; }

 private:
  DWORD cookie_ = 0;
  std::vector<std::string> bars_;
};

}  // namespace app_testing

#endif  // SNAPVINE_APP_TEST_REGISTRATION_H_
