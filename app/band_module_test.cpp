#include "app/band_module.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "app/band_class_ids.h"
#include "app/test_registration.h"
#include "engine/common/module_threads.h"
#include "engine/http/reader_threads.h"
#include "toolband/test_registry.h"

namespace {

using app_testing::KeyExists;
using app_testing::ScopedBrowserClass;

// {0A0B0C0D-0000-4000-8000-000000000001}: a class this module does not serve.
constexpr CLSID kOtherClass = {0x0A0B0C0D, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};

// An object of the module's class: it holds a lock on the module while it
// lives.
class Thing final : public IUnknown {
 public:
  static HRESULT Create(ModuleLockCount* locks, REFIID iid, void** object) {
    auto* thing = new Thing(locks);
    HRESULT result = thing->QueryInterface(iid, object);
    thing->Release();
    return result;
  }
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid != IID_IUnknown) return E_NOINTERFACE;
    *object = this;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return refs_.Add(); }
  ULONG Release() override {
    ULONG left = refs_.Drop();
    if (left == 0) delete this;
    return left;
  }

 private:
  explicit Thing(ModuleLockCount* locks) : lock_(*locks) {}
  ~Thing() = default;
  ComRefCount refs_;
  ModuleLock lock_;
};

class BandModuleTest : public ::testing::Test {
 protected:
  BandModuleTest() {
    module_.Init("/opt/snapvine/lib/libsnapvine.so");
    // Response readers that earlier downloads of this process left waiting
    // are the library's threads too: they are ended first.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      EndIdleReaderThreads();
      if (JoinEndedModuleThreads() || std::chrono::steady_clock::now() > give_up) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  ComPtr<IClassFactory> ClassObject() {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(module_.GetClassObject(CLSID_IEHook, IID_IClassFactory, factory.ReceiveVoid()), S_OK);
    return factory;
  }

  toolband_testing::TestRegistry registry_;
  CBandModule module_{CLSID_IEHook, &Thing::Create};
};

TEST_F(BandModuleTest, ServesItsOneClassWithOneClassObject) {
  ComPtr<IClassFactory> first = ClassObject();
  ComPtr<IClassFactory> second = ClassObject();
  ASSERT_TRUE(first);
  EXPECT_EQ(first.get(), second.get());

  ComPtr<IUnknown> thing;
  EXPECT_EQ(first->CreateInstance(nullptr, IID_IUnknown, thing.ReceiveVoid()), S_OK);
  EXPECT_TRUE(thing);
  ComPtr<IUnknown> aggregated;
  EXPECT_EQ(first->CreateInstance(thing.get(), IID_IUnknown, aggregated.ReceiveVoid()),
            CLASS_E_NOAGGREGATION);
  EXPECT_FALSE(aggregated);
}

TEST_F(BandModuleTest, RefusesOtherClassesAndBadRequests) {
  void* object = &object;
  EXPECT_EQ(module_.GetClassObject(kOtherClass, IID_IClassFactory, &object),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(module_.GetClassObject(CLSID_IEHook, IID_IClassFactory, nullptr), E_POINTER);
  object = &object;
  EXPECT_EQ(module_.GetClassObject(CLSID_IEHook, IID_IDispatch, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);

  CBandModule idle(CLSID_IEHook, &Thing::Create);
  EXPECT_EQ(idle.GetClassObject(CLSID_IEHook, IID_IClassFactory, &object), E_INVALIDARG);
  module_.Term();
  EXPECT_EQ(module_.GetClassObject(CLSID_IEHook, IID_IClassFactory, &object), E_INVALIDARG);
}

TEST_F(BandModuleTest, StaysLoadedWhileAnythingOfItsIsHeld) {
  EXPECT_EQ(module_.CanUnloadNow(), S_OK);
  {
    ComPtr<IClassFactory> factory = ClassObject();
    EXPECT_EQ(module_.CanUnloadNow(), S_FALSE);  // someone holds the class object

    ComPtr<IUnknown> thing;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, thing.ReceiveVoid()), S_OK);
    factory.Reset();
    EXPECT_EQ(module_.CanUnloadNow(), S_FALSE);  // an object lives
    thing.Reset();
    EXPECT_EQ(module_.CanUnloadNow(), S_OK);

    ClassObject()->LockServer(TRUE);
    EXPECT_EQ(module_.CanUnloadNow(), S_FALSE);
    ClassObject()->LockServer(FALSE);
  }
  EXPECT_EQ(module_.CanUnloadNow(), S_OK);
}

TEST_F(BandModuleTest, StaysLoadedWhileAThreadOfTheLibraryRunsThreaded) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  ASSERT_TRUE(StartModuleThread([released] { released.wait(); }));
  EXPECT_EQ(module_.CanUnloadNow(), S_FALSE);
  release.set_value();
  HRESULT answer = S_FALSE;
  for (int turn = 0; turn < 2000 && answer != S_OK; ++turn) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    answer = module_.CanUnloadNow();
  }
  EXPECT_EQ(answer, S_OK);
  EXPECT_EQ(RunningModuleThreads(), 0);
}

TEST_F(BandModuleTest, RegistrationAndRemoval) {
  ScopedBrowserClass browsers;
  const std::string class_key = std::string("CLSID\\") + kBandClsid;
  EXPECT_EQ(module_.RegisterServer(), S_OK);
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, class_key));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, std::string("TypeLib\\") + kVineboxLibIdText));
  EXPECT_EQ(browsers.bars().size(), 1u);
  EXPECT_EQ(module_.UnregisterServer(), S_OK);
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, class_key));
}

TEST_F(BandModuleTest, WithoutItsPathNothingIsRegisteredButTheBandIsStillSwitchedOn) {
  ScopedBrowserClass browsers;
  CBandModule lost(CLSID_IEHook, &Thing::Create);
  lost.Init("");
  EXPECT_TRUE(FAILED(lost.RegisterServer()));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kBandClsid));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, std::string("TypeLib\\") + kVineboxLibIdText));
  EXPECT_EQ(browsers.bars().size(), 1u);
  EXPECT_EQ(lost.UnregisterServer(), S_OK);
}

}  // namespace
