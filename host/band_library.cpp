#include "host/band_library.h"

#include "host/hresult_name.h"
#include "platform/base/last_error.h"
#include "platform/loader/library.h"

HRESULT BandLibrary::GetClassObject(REFCLSID clsid, REFIID iid, void** object) const {
  return get_class_object_(clsid, iid, object);
}

HRESULT BandLibrary::CanUnloadNow() const { return can_unload_now_(); }

HRESULT BandLibrary::RegisterServer() const {
  return register_server_ != nullptr ? register_server_() : E_NOTIMPL;
}

HRESULT BandLibrary::UnregisterServer() const {
  return unregister_server_ != nullptr ? unregister_server_() : E_NOTIMPL;
}

std::shared_ptr<BandLibrary> BandLibraries::Load(const std::string& resolved, std::string* error) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto found = libraries_.find(resolved);
  if (found != libraries_.end()) return found->second;
  HMODULE module = LoadLibraryA(resolved.c_str());
  if (module == nullptr) {
    *error =
        "the library " + resolved + " does not load (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  std::shared_ptr<BandLibrary> library(new BandLibrary());
  library->path_ = resolved;
  library->module_ = module;
  library->get_class_object_ =
      reinterpret_cast<BandLibrary::GetClassObjectFn>(GetProcAddress(module, "DllGetClassObject"));
  library->can_unload_now_ =
      reinterpret_cast<BandLibrary::NoArgumentFn>(GetProcAddress(module, "DllCanUnloadNow"));
  library->register_server_ =
      reinterpret_cast<BandLibrary::NoArgumentFn>(GetProcAddress(module, "DllRegisterServer"));
  library->unregister_server_ =
      reinterpret_cast<BandLibrary::NoArgumentFn>(GetProcAddress(module, "DllUnregisterServer"));
  if (library->get_class_object_ == nullptr || library->can_unload_now_ == nullptr) {
    // Nothing of the library ran but its initialisers, so it may go at once.
    FreeLibrary(module);
    *error = "the library " + resolved + " is no band library (it lacks " +
             (library->get_class_object_ == nullptr ? "DllGetClassObject" : "DllCanUnloadNow") +
             ")";
    return nullptr;
  }
  libraries_[resolved] = library;
  return library;
}

void BandLibraries::FreeUnused(std::vector<std::string>* report) {
  std::lock_guard<std::mutex> guard(mutex_);
  for (auto entry = libraries_.begin(); entry != libraries_.end();) {
    const std::shared_ptr<BandLibrary>& library = entry->second;
    // Users take their pointers from this table under the lock, so a count
    // of one cannot grow meanwhile.
    if (library.use_count() > 1) {
      ++entry;
      continue;
    }
    HRESULT answer = library->CanUnloadNow();
    if (answer != S_OK) {
      report->push_back("The library " + library->path() +
                        " stays loaded: DllCanUnloadNow answers " + HresultName(answer));
      ++entry;
      continue;
    }
    FreeLibrary(library->module_);
    report->push_back("Unloaded " + library->path());
    entry = libraries_.erase(entry);
  }
}

std::vector<std::string> BandLibraries::Loaded() const {
  std::lock_guard<std::mutex> guard(mutex_);
  std::vector<std::string> paths;
  for (const auto& [path, library] : libraries_) paths.push_back(path);
  return paths;
}
