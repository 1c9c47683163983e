#ifndef SNAPVINE_APP_BAND_CLASS_FACTORY_H_
#define SNAPVINE_APP_BAND_CLASS_FACTORY_H_

// The class object of the band library's one class: it creates band objects
// (no aggregation) and locks the module for its callers.
//
// The module keeps one reference for as long as it serves; every reference
// beyond that one counts as a lock on the module, as does LockServer(TRUE),
// so a library whose class object someone still holds is not unloaded.
//
// Threads: any thread; the objects it makes state their own rules.

#include "platform/com/com.h"
#include "platform/com/module_lock.h"

// Makes a new object of the class, each holding a lock on `locks` while it
// lives, and queries it for `iid` (the caller's reference in *object).
using CreateObjectFunction = HRESULT (*)(ModuleLockCount* locks, REFIID iid, void** object);

class CBandClassFactory final : public IClassFactory {
 public:
  // A new class object with one reference (the module's).
  static ComPtr<CBandClassFactory> Create(ModuleLockCount* locks, CreateObjectFunction create);

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // E_POINTER for a null `object`; CLASS_E_NOAGGREGATION with an outer
  // object; else what the creation answers.
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
  HRESULT LockServer(BOOL lock) override;

 private:
  CBandClassFactory(ModuleLockCount* locks, CreateObjectFunction create)
      : locks_(locks), create_(create) {}
  ~CBandClassFactory() = default;

  ComRefCount refs_;
  ModuleLockCount* const locks_;
  const CreateObjectFunction create_;
};

#endif  // SNAPVINE_APP_BAND_CLASS_FACTORY_H_
