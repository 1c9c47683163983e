/*
 * Creates objects through the function given to Create, and turns outside references into a module
 * lock by watching the count in AddRef and Release. The first reference takes no lock; going from
 * 1 to 2 locks once, and falling back to 1 unlocks. LockServer adds and removes locks apart from
 * the references.
 */
#include "app/band_class_factory.h"

ComPtr<CBandClassFactory> CBandClassFactory::Create(ModuleLockCount* locks,
                                                    CreateObjectFunction create) {
  ComPtr<CBandClassFactory> factory;
  *factory.Receive() = new CBandClassFactory(locks, create);
  return factory;
}

HRESULT CBandClassFactory::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid != IID_IUnknown && iid != IID_IClassFactory) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  *object = static_cast<IClassFactory*>(this);
  AddRef();
  return S_OK;
}

ULONG CBandClassFactory::AddRef() {
  ULONG count = refs_.Add();
  // The first reference beyond the module's own.
  if (count == 2) locks_->Lock();
  return count;
}

ULONG CBandClassFactory::Release() {
  ULONG count = refs_.Drop();
  if (count == 1) locks_->Unlock();
  if (count == 0) delete this;
  // The count is a local copy, so it can still be returned after the object is deleted.
  return count;
}

HRESULT CBandClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  return create_(locks_, iid, object);
}

HRESULT CBandClassFactory::LockServer(BOOL lock) {
  if (lock) {
    locks_->Lock();
  } else {
    locks_->Unlock();
  }
  return S_OK;
}
