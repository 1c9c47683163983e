#ifndef SNAPVINE_HOST_BAND_LIBRARY_H_
#define SNAPVINE_HOST_BAND_LIBRARY_H_

// Band libraries: in-process COM servers that the host loads by absolute,
// resolved path (LoadLibraryA refuses anything else) and drives through
// their four exports, declared as such a library defines them:
//
//   extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
//   extern "C" HRESULT DllCanUnloadNow();
//   extern "C" HRESULT DllRegisterServer();
//   extern "C" HRESULT DllUnregisterServer();
//
// A library is unloaded only when nothing of the host uses it any more and
// its DllCanUnloadNow answers S_OK: while it says S_FALSE (an object or a
// thread of its own still lives) it stays loaded, however long that takes.
// The host asks only after the user-interface threads that used the library
// have ended, so none of them still runs its code or holds its thread data.
//
// Threads: a BandLibrary's exports may be called from any thread the
// library allows; BandLibraries is called from any thread.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/com.h"
#include "platform/win/win_types.h"

class BandLibrary {
 public:
  BandLibrary(const BandLibrary&) = delete;
  BandLibrary& operator=(const BandLibrary&) = delete;

  const std::string& path() const { return path_; }

  HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) const;
  HRESULT CanUnloadNow() const;
  // E_NOTIMPL when the library lacks the export.
  HRESULT RegisterServer() const;
  HRESULT UnregisterServer() const;

 private:
  friend class BandLibraries;
  using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
  using NoArgumentFn = HRESULT (*)();

  BandLibrary() = default;

  std::string path_;
  HMODULE module_ = nullptr;
  GetClassObjectFn get_class_object_ = nullptr;
  NoArgumentFn can_unload_now_ = nullptr;
  NoArgumentFn register_server_ = nullptr;
  NoArgumentFn unregister_server_ = nullptr;
};

// The band libraries of the process, one load per file. Whoever uses a
// library (a band made from it, a registration) holds its shared pointer;
// the table holds one more.
class BandLibraries {
 public:
  BandLibraries() = default;
  // Frees nothing: whatever is still loaded then stays loaded, as its
  // objects or threads may still run.
  ~BandLibraries() = default;
  BandLibraries(const BandLibraries&) = delete;
  BandLibraries& operator=(const BandLibraries&) = delete;

  // The library at `resolved` (see ResolveLibraryPath), loading it on first
  // use. Null, with the reason in `error`, when it does not load or lacks
  // DllGetClassObject or DllCanUnloadNow.
  std::shared_ptr<BandLibrary> Load(const std::string& resolved, std::string* error);

  // Asks each library that nothing holds but this table whether it can be
  // unloaded, and frees those that answer S_OK. One line for each library
  // freed or kept, in `report`.
  void FreeUnused(std::vector<std::string>* report);

  // The paths of the libraries loaded now.
  std::vector<std::string> Loaded() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<BandLibrary>> libraries_;  // by path; guarded by mutex_
};

#endif  // SNAPVINE_HOST_BAND_LIBRARY_H_
