/*
 * Applies a list of keys to the registry and takes it away again. Register goes forward through
 * the list and stops at the first error; Unregister goes backward, continues past errors and
 * reports the first. Both work through helpers that return Win32 codes, which become HRESULTs only
 * at the public methods.
 */
#include "app/registration_script.h"

namespace {

constexpr char kModuleToken[] = "%MODULE%";

std::string Expand(const std::string& data, const std::string& module_path) {
  std::string expanded = data;
  const std::string token = kModuleToken;
  // The search resumes after the inserted path, so a path that itself contains the token is not
  // expanded again and the loop ends. With "/a/b", "%MODULE%,1" becomes "/a/b,1".
  for (size_t at = expanded.find(token); at != std::string::npos;
       at = expanded.find(token, at + module_path.size())) {
    expanded.replace(at, token.size(), module_path);
  }
  return expanded;
}

bool IsMissing(LONG error) { return error == ERROR_FILE_NOT_FOUND; }

LONG WriteKey(const RegistrationKey& key, const std::string& module_path) {
  if (key.removal == KeyRemoval::kForceRemove) {
    LONG removed = RegDeleteTreeA(key.root, key.path.c_str());
    if (removed != ERROR_SUCCESS && !IsMissing(removed)) return removed;
  }
  HKEY handle = nullptr;
  LONG error = RegCreateKeyExA(key.root, key.path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_WRITE, nullptr, &handle, nullptr);
  // The error test comes first, so a failed create skips the values and a failed value ends the
  // loop.
  for (size_t i = 0; error == ERROR_SUCCESS && i < key.values.size(); ++i) {
    const std::string data = Expand(key.values[i].data, module_path);
    error = RegSetValueExA(handle, key.values[i].name.c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(data.c_str()),
                           static_cast<DWORD>(data.size() + 1));
  }
  if (handle != nullptr) RegCloseKey(handle);
  return error;
}

LONG RemoveKey(const RegistrationKey& key) {
  if (key.removal != KeyRemoval::kNoRemove) {
    LONG error = RegDeleteTreeA(key.root, key.path.c_str());
    return IsMissing(error) ? ERROR_SUCCESS : error;
  }
  HKEY handle = nullptr;
  LONG error = RegOpenKeyExA(key.root, key.path.c_str(), 0, KEY_SET_VALUE, &handle);
  if (error != ERROR_SUCCESS) return IsMissing(error) ? ERROR_SUCCESS : error;
  LONG first = ERROR_SUCCESS;
  for (const RegistrationValue& value : key.values) {
    LONG removed = RegDeleteValueA(handle, value.name.c_str());
    if (first == ERROR_SUCCESS && !IsMissing(removed)) first = removed;
  }
  RegCloseKey(handle);
  return first;
}

}  // namespace

HRESULT HResultFromWin32(LONG error) {
  if (error <= 0) return static_cast<HRESULT>(error);
  // Puts the low 16 bits under the Win32 facility: 5 becomes 0x80070005.
  return static_cast<HRESULT>((static_cast<DWORD>(error) & 0xFFFF) | 0x80070000u);
}

HRESULT CRegistrationScript::Register(const std::string& module_path) const {
  if (module_path.empty() || module_path[0] != '/') return E_INVALIDARG;
  for (const RegistrationKey& key : keys_) {
    LONG error = WriteKey(key, module_path);
    if (error != ERROR_SUCCESS) return HResultFromWin32(error);
  }
  return S_OK;
}

HRESULT CRegistrationScript::Unregister() const {
  HRESULT first = S_OK;
  // Backward order removes subkeys before parents when the list names parents first.
  for (auto key = keys_.rbegin(); key != keys_.rend(); ++key) {
    LONG error = RemoveKey(*key);
    if (error != ERROR_SUCCESS && SUCCEEDED(first)) first = HResultFromWin32(error);
  }
  return first;
}
