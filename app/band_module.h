#ifndef SNAPVINE_APP_BAND_MODULE_H_
#define SNAPVINE_APP_BAND_MODULE_H_

// The band library as a COM server: an object map of one class (the band
// class), whose class object is made on the first request and kept until
// the module ends; the module's lock count, which every live object of the
// class and every lock its class object gives holds; and the registration
// of the class with its type library.
//
// Unloading: the library may go only while no lock is held and none of its
// own threads (engine/common/module_threads.h) still runs; those that ended
// are joined by CanUnloadNow before it answers S_OK.
//
// Threads: any thread.

#include <mutex>
#include <string>

#include "app/band_class_factory.h"
#include "platform/com/com.h"
#include "platform/com/module_lock.h"

class CBandModule {
 public:
  // The module's one class: its id and how its objects are made.
  CBandModule(const CLSID& clsid, CreateObjectFunction create) : clsid_(clsid), create_(create) {}
  ~CBandModule() { Term(); }
  CBandModule(const CBandModule&) = delete;
  CBandModule& operator=(const CBandModule&) = delete;

  // The module serves from the library at `module_path` (its full, resolved
  // path; "" when it cannot be had, and then nothing is registered).
  void Init(const std::string& module_path);
  // Lets go of the class object; the module serves nothing more.
  void Term();
  bool IsInitialized() const;

  // DllGetClassObject: E_POINTER for a null `object`; E_INVALIDARG while
  // the module is not initialised; CLASS_E_CLASSNOTAVAILABLE (and *object
  // null) for another class; else the class object queried for `iid`.
  HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object);
  // DllCanUnloadNow: S_OK when no lock is held and no thread of the
  // library runs (the ended ones joined); else S_FALSE. Once no lock is
  // held, the idle response readers are told to end, so a caller that asks
  // again shortly gets S_OK.
  HRESULT CanUnloadNow();
  // DllRegisterServer: the class's entries, then the type library's, then
  // the band is switched on for the user (even after a failure). The first
  // failure, else S_OK.
  HRESULT RegisterServer();
  // DllUnregisterServer: removes both; always S_OK, so that an uninstall
  // can run it again.
  HRESULT UnregisterServer();

  ModuleLockCount& locks() { return locks_; }

 private:
  const CLSID clsid_;
  const CreateObjectFunction create_;
  ModuleLockCount locks_;
  mutable std::mutex mutex_;
  bool initialized_ = false;           // guarded by mutex_
  std::string module_path_;            // guarded by mutex_
  ComPtr<CBandClassFactory> factory_;  // guarded by mutex_; made on the first request
};

#endif  // SNAPVINE_APP_BAND_MODULE_H_
