// The band library as the browser (and the host) loads it: the real
// libsnapvine.so, loaded by path and driven through its exports alone.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "app/band_class_ids.h"
#include "app/test_registration.h"
#include "platform/browser/browser_events.h"
#include "platform/com/desk_band.h"
#include "platform/com/input_object.h"
#include "platform/com/object_with_site.h"
#include "platform/loader/library.h"
#include "testing/temp_dir.h"
#include "toolband/test_registry.h"

namespace {

using app_testing::KeyExists;
using app_testing::ReadText;
using app_testing::ScopedBrowserClass;

// {0A0B0C0D-0000-4000-8000-000000000002}: a class the library does not serve.
constexpr CLSID kOtherClass = {0x0A0B0C0D, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x02}};

std::string Resolved(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? resolved : "";
}

// The library loaded from `path` for the object's life, with its exports.
class LoadedBandLibrary {
 public:
  explicit LoadedBandLibrary(const std::string& path = SNAPVINE_BAND_LIBRARY)
      : module_(LoadLibraryA(path.c_str())) {
    get_class_object_ = reinterpret_cast<GetClassObjectFn>(Find("DllGetClassObject"));
    can_unload_now_ = reinterpret_cast<NoArgumentFn>(Find("DllCanUnloadNow"));
    register_server_ = reinterpret_cast<NoArgumentFn>(Find("DllRegisterServer"));
    unregister_server_ = reinterpret_cast<NoArgumentFn>(Find("DllUnregisterServer"));
  }
  ~LoadedBandLibrary() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  LoadedBandLibrary(const LoadedBandLibrary&) = delete;
  LoadedBandLibrary& operator=(const LoadedBandLibrary&) = delete;

  bool ok() const {
    return module_ != nullptr && get_class_object_ != nullptr && can_unload_now_ != nullptr &&
           register_server_ != nullptr && unregister_server_ != nullptr;
  }
  HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) const {
    return get_class_object_(clsid, iid, object);
  }
  HRESULT CanUnloadNow() const { return can_unload_now_(); }
  HRESULT RegisterServer() const { return register_server_(); }
  HRESULT UnregisterServer() const { return unregister_server_(); }

  // A new band object, queried for `iid`.
  template <class Interface>
  ComPtr<Interface> CreateBand(REFIID iid) const {
    ComPtr<IClassFactory> factory;
    ComPtr<Interface> band;
    if (SUCCEEDED(GetClassObject(CLSID_IEHook, IID_IClassFactory, factory.ReceiveVoid()))) {
      EXPECT_EQ(factory->CreateInstance(nullptr, iid, band.ReceiveVoid()), S_OK);
    }
    return band;
  }

 private:
  using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
  using NoArgumentFn = HRESULT (*)();
  FARPROC Find(const char* name) const {
    return module_ != nullptr ? GetProcAddress(module_, name) : nullptr;
  }

  HMODULE module_;
  GetClassObjectFn get_class_object_ = nullptr;
  NoArgumentFn can_unload_now_ = nullptr;
  NoArgumentFn register_server_ = nullptr;
  NoArgumentFn unregister_server_ = nullptr;
};

// Whether the band library is mapped into the process.
bool IsMapped() {
  void* handle = dlopen(SNAPVINE_BAND_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

class BandLibraryTest : public ::testing::Test {
 protected:
  toolband_testing::TestRegistry registry_;
};

TEST_F(BandLibraryTest, ServesTheBandClassAndRefusesEveryOther) {
  LoadedBandLibrary library;
  ASSERT_TRUE(library.ok());
  void* object = &object;
  EXPECT_EQ(library.GetClassObject(kOtherClass, IID_IClassFactory, &object),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(library.GetClassObject(CLSID_IEHook, IID_IClassFactory, nullptr), E_POINTER);

  ComPtr<IClassFactory> factory;
  ASSERT_EQ(library.GetClassObject(CLSID_IEHook, IID_IClassFactory, factory.ReceiveVoid()), S_OK);
  ComPtr<IUnknown> aggregated;
  EXPECT_EQ(factory->CreateInstance(factory.get(), IID_IUnknown, aggregated.ReceiveVoid()),
            CLASS_E_NOAGGREGATION);
}

TEST_F(BandLibraryTest, TheBandAnswersItsInterfaces) {
  LoadedBandLibrary library;
  ASSERT_TRUE(library.ok());
  ComPtr<IUnknown> band = library.CreateBand<IUnknown>(IID_IUnknown);
  ASSERT_TRUE(band);
  for (const IID* iid : {&IID_IObjectWithSite, &IID_IInputObject, &IID_IDeskBand, &IID_IOleWindow,
                         &IID_IDockingWindow, &IID_IIEHook, &IID_IDispatch}) {
    ComPtr<IUnknown> face;
    EXPECT_EQ(band->QueryInterface(*iid, face.ReceiveVoid()), S_OK) << StringFromGUID(*iid);
  }
  ComPtr<IUnknown> dual, dispatch;
  band->QueryInterface(IID_IIEHook, dual.ReceiveVoid());
  band->QueryInterface(IID_IDispatch, dispatch.ReceiveVoid());
  EXPECT_EQ(dual.get(), dispatch.get());
  ComPtr<IUnknown> none;
  EXPECT_EQ(band->QueryInterface(DIID_DWebBrowserEvents2, none.ReceiveVoid()), E_NOINTERFACE);
  EXPECT_EQ(band->QueryInterface(IID_IClassFactory, none.ReceiveVoid()), E_NOINTERFACE);
  EXPECT_FALSE(none);
}

TEST_F(BandLibraryTest, UnloadsOnlyOnceNothingOfItsIsHeld) {
  {
    LoadedBandLibrary library;
    ASSERT_TRUE(library.ok());
    EXPECT_EQ(library.CanUnloadNow(), S_OK);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(library.GetClassObject(CLSID_IEHook, IID_IClassFactory, factory.ReceiveVoid()),
              S_OK);
    EXPECT_EQ(library.CanUnloadNow(), S_FALSE);
    ComPtr<IObjectWithSite> band;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IObjectWithSite, band.ReceiveVoid()), S_OK);
    factory.Reset();
    EXPECT_EQ(library.CanUnloadNow(), S_FALSE);  // a band lives
    band.Reset();
    EXPECT_EQ(library.CanUnloadNow(), S_OK);
  }
  EXPECT_FALSE(IsMapped());
}

TEST_F(BandLibraryTest, RegistersItsResolvedPathAndSwitchesTheBandOn) {
  testing_support::TempDir links;
  const std::string link = links.Join("libsnapvine-link.so");
  ASSERT_EQ(symlink(SNAPVINE_BAND_LIBRARY, link.c_str()), 0);
  ScopedBrowserClass browsers;
  {
    LoadedBandLibrary library(link);
    ASSERT_TRUE(library.ok());
    EXPECT_EQ(library.RegisterServer(), S_OK);
  }
  const std::string class_key = std::string("CLSID\\") + kBandClsid;
  EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, class_key + "\\InprocServer32", ""),
            Resolved(SNAPVINE_BAND_LIBRARY));
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Internet Explorer\\Toolbar",
                     kBandClsid),
            "Snapvine");
  EXPECT_EQ(browsers.bars(), std::vector<std::string>{std::string(kBandClsid) + " shown"});

  LoadedBandLibrary library;
  EXPECT_EQ(library.UnregisterServer(), S_OK);
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, class_key));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "Snapvine.IEHook"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Internet Explorer\\Toolbar"));
}

}  // namespace
