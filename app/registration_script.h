#ifndef SNAPVINE_APP_REGISTRATION_SCRIPT_H_
#define SNAPVINE_APP_REGISTRATION_SCRIPT_H_

// What a COM server writes into the registry when it registers and takes
// away when it is removed, in the manner of a registrar script: a list of
// keys, each with its REG_SZ values (the name "" is the default value), and
// for each key what removal does to it:
//   kRemove       removed with its whole subtree;
//   kNoRemove     kept; only the values the script gave it are removed;
//   kForceRemove  as kRemove, and also removed with its subtree before it is
//                 written, so nothing of an older registration survives.
// In value data, "%MODULE%" stands for the server's full path.
//
// Threads: any thread (the registry serialises writers).

#include <string>
#include <vector>

#include "platform/com/com.h"
#include "platform/registry/registry.h"

enum class KeyRemoval { kRemove, kNoRemove, kForceRemove };

struct RegistrationValue {
  std::string name;
  std::string data;
};

struct RegistrationKey {
  HKEY root = nullptr;
  std::string path;
  KeyRemoval removal = KeyRemoval::kRemove;
  std::vector<RegistrationValue> values;
};

class CRegistrationScript {
 public:
  explicit CRegistrationScript(std::vector<RegistrationKey> keys) : keys_(std::move(keys)) {}

  // Writes every key and value in order, creating what is missing. S_OK, or
  // the first failure (E_INVALIDARG for a module path that is not absolute,
  // else the registry's error as an HRESULT), which ends the writing.
  HRESULT Register(const std::string& module_path) const;
  // Removes what the script wrote, last key first; what is missing already
  // is no failure. S_OK, or the first failure, after which the removal goes
  // on with the other keys.
  HRESULT Unregister() const;

  const std::vector<RegistrationKey>& keys() const { return keys_; }

 private:
  std::vector<RegistrationKey> keys_;
};

// The HRESULT of a Win32 error code (0 stays S_OK).
HRESULT HResultFromWin32(LONG error);

#endif  // SNAPVINE_APP_REGISTRATION_SCRIPT_H_
