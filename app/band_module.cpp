#include "app/band_module.h"

#include "app/band_registration.h"
#include "engine/common/module_threads.h"
#include "engine/http/reader_threads.h"

void CBandModule::Init(const std::string& module_path) {
  std::lock_guard<std::mutex> lock(mutex_);
  initialized_ = true;
  module_path_ = module_path;
}

void CBandModule::Term() {
  ComPtr<CBandClassFactory> factory;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    initialized_ = false;
    factory = std::move(factory_);
  }
}

bool CBandModule::IsInitialized() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return initialized_;
}

HRESULT CBandModule::GetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  ComPtr<CBandClassFactory> factory;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized_) return E_INVALIDARG;
    if (clsid != clsid_) return CLASS_E_CLASSNOTAVAILABLE;
    if (!factory_) factory_ = CBandClassFactory::Create(&locks_, create_);
    factory = factory_;
  }
  return factory->QueryInterface(iid, object);
}

HRESULT CBandModule::CanUnloadNow() {
  // With no object and no lock left, the response readers that only wait
  // for a next request are let go now rather than when their idle time is
  // up; a later call finds them ended.
  if (locks_.CanUnloadNow() == S_OK) EndIdleReaderThreads();
  if (!JoinEndedModuleThreads()) return S_FALSE;
  return locks_.CanUnloadNow();
}

HRESULT CBandModule::RegisterServer() {
  std::string module_path;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    module_path = module_path_;
  }
  HRESULT result = BandRegistrationScript().Register(module_path);
  if (SUCCEEDED(result)) result = TypeLibraryScript().Register(module_path);
  ShowBandAfterRegistration();
  return result;
}

HRESULT CBandModule::UnregisterServer() {
  BandRegistrationScript().Unregister();
  TypeLibraryScript().Unregister();
  return S_OK;
}
